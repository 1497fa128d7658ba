/*
 * Applies a marked difference tree to the source tree in two walks that meet the same levels in
 * the same order. prePass deletes the source counterparts of "-" elements, and of "+" elements
 * when removeBeforeAdd is set. It clears the mark from each "-" element and then descends into the
 * counterparts that down marks lead to. mainPass then reads and removes each remaining mark to
 * update, insert, replace or descend into the source elements. Elements without "@CMP" are skipped
 * by both passes, so a cleared "-" is ignored by mainPass.
 */
#include "corvid/diffapplier.h"

#include <optional>
#include <string>

#include "corvid/identity.h"
#include "corvid/marks.h"

namespace corvid {

namespace {

using xml::XmlNode;

// Only these two marks send either pass into the paired element's children; every other keyed mark
// stops at the element.
bool isDown(std::string_view m) { return m == mark::kEqualDown || m == mark::kChangedDown; }

// The marks that find their element by key (creating it when missing).
bool isKeyed(std::string_view m) {
  return m == mark::kChanged || m == mark::kChangedAttributes || m == mark::kEqualDown ||
         m == mark::kChangedDown || m == mark::kEqualWhole || m == mark::kChangedWhole;
}

bool isSetAttributes(std::string_view m) {
  return m == mark::kSetAttributes || m == mark::kSetAttributesLoose;
}

// Rewrites the text between the first ':' and the first '@' of the first same-named child whose
// text holds both characters. For example, "abc:1.0@x" with a difference text of "2.0" becomes
// "abc:2.0@x". Children lacking either character are passed over.
void replaceVersion(XmlNode& target, const XmlNode& n) {
  for (XmlNode& child : target.children()) {
    if (child.name() != n.name()) continue;
    const std::string_view text = child.text();
    const auto colon = text.find(':');
    const auto at = text.find('@');
    if (colon == std::string_view::npos || at == std::string_view::npos) continue;
    std::string updated(text.substr(0, colon));
    updated += ':';
    updated += n.text();
    updated += text.substr(at);
    child.setText(updated);
    return;
  }
}

// "@" and "@@": the counterpart by attributes, changed only when the difference element holds
// exactly one child with the new attribute set.
NodeIt setAttributesTarget(ChildIndex& level, XmlNode& target, const XmlNode& n, std::string_view m) {
  // The second argument asks for strict containment, with equal attribute counts, only for "@";
  // "@@" accepts a counterpart with extra attributes.
  NodeIt t = level.byAttributes(n, m == mark::kSetAttributes);
  // An element with zero or several children yields end, so the mark changes nothing and mainPass
  // may safely call front() on the one child.
  if (t == target.children().end() || n.children().size() != 1) return target.children().end();
  return t;
}

}  // namespace

void DiffApplier::prePass(XmlNode& dParent, XmlNode& target) const {
  {
    // The braces end this index before the pairing index is built, so pairing sees the list after
    // the removals have shrunk it.
    ChildIndex removals(target.children(), m_matching, false);
    for (XmlNode& n : dParent.children()) {
      auto m = n.attributes().find(kAttrCompare);
      if (!m) continue;
      if (*m == mark::kRemoved) {
        removals.removeMatch(n);
        // With its mark gone, this element is skipped by mainPass and is not removed a second
        // time.
        n.attributes().remove(kAttrCompare);
      } else if (m_removeBeforeAdd && *m == mark::kAdded) {
        // The "+" mark stays, so mainPass still inserts the copy after its old counterpart is
        // gone.
        removals.removeMatch(n);
      }
    }
  }
  // Goes down into the elements the main pass will pair with, pairing them as it will.
  ChildIndex pairing(target.children(), m_matching, true);
  for (XmlNode& n : dParent.children()) {
    auto m = n.attributes().find(kAttrCompare);
    if (!m) continue;
    if (isSetAttributes(*m)) {
      NodeIt t = setAttributesTarget(pairing, target, n, *m);
      // Checking the counterpart off here, as mainPass does, keeps later siblings with the same
      // attributes or key from pairing with it.
      if (t != target.children().end()) pairing.check(*t);
    } else if (isKeyed(*m)) {
      const bool down = isDown(*m);
      NodeIt t = pairing.byKey(n);
      if (t == target.children().end()) continue;
      pairing.check(*t);
      // The recursion follows only down marks, the same condition mainPass uses.
      if (down) prePass(n, *t);
    }
  }
}

bool DiffApplier::mainPass(XmlNode& dParent, XmlNode& target) const {
  ChildIndex pairing(target.children(), m_matching, true);
  auto& children = target.children();
  for (XmlNode& n : dParent.children()) {
    if (!n.attributes().find(kAttrCompare)) continue;
    bool atFront = false;
    // "begin" in any ASCII case inserts at the front, and any other value appends. The attribute
    // is removed so that the copy does not carry it.
    if (auto add = n.attributes().find(kAttrAdd)) {
      atFront = equalsIgnoringCase(*add, "begin");
      n.attributes().remove(kAttrAdd);
    }
    // The mark is copied before it is removed, because the found view refers to storage in the
    // attribute list.
    const std::string m(*n.attributes().find(kAttrCompare));
    n.attributes().remove(kAttrCompare);

    if (m == mark::kVersion) {
      replaceVersion(target, n);
    } else if (m == mark::kRemoved) {
      // Only "-" marks that prePass did not clear reach this point: these sit on levels below
      // elements that had no counterpart. Matching is by key, or by strict attributes when the
      // element has no keys.
      NodeIt t = matchForRemoval(children, n);
      if (t != children.end()) children.erase(t);
    } else if (m == mark::kAdded) {
      // n stays in the difference document, so a copy is inserted with the tool attributes removed
      // from its whole subtree.
      XmlNode copy = n;
      stripReserved(copy);
      pairing.check(*children.insert(atFront ? children.begin() : children.end(), std::move(copy)));
    } else if (isSetAttributes(m)) {
      NodeIt t = setAttributesTarget(pairing, target, n, m);
      if (t != children.end()) {
        // Only the attribute list is replaced; the target's text and children are left untouched.
        t->attributes() = withoutToolAttributes(n.children().front().attributes());
        pairing.check(*t);
      }
    } else if (isKeyed(m)) {
      NodeIt t = pairing.byKey(n);
      if (t == children.end()) {
        // A missing keyed element is created with the name, text and attributes of its difference
        // element but without children. Whole marks fill in the children next, and down marks
        // descend into it.
        XmlNode shell(n.name(), n.kind());
        shell.setText(n.text());
        shell.attributes() = n.attributes();
        stripReserved(shell);
        t = children.insert(atFront ? children.begin() : children.end(), std::move(shell));
      }
      pairing.check(*t);
      if (m == mark::kChangedAttributes) {
        for (const xml::XmlAttribute attr : n.attributes()) {
          // "*+" merges attributes: each non-reserved one is set, and attributes absent from the
          // difference stay on the target.
          if (!isReservedName(attr.name)) t->attributes().set(attr.name, attr.value);
        }
      }
      if (m == mark::kChanged || m == mark::kChangedDown || m == mark::kChangedWhole) {
        t->setText(n.text());
        t->attributes() = withoutToolAttributes(n.attributes());
      }
      if (m == mark::kEqualWhole || m == mark::kChangedWhole) {
        t->children() = n.children();
        for (XmlNode& child : t->children()) stripReserved(child);
      }
      // A false result from any level stops this level's loop and propagates to apply.
      if (isDown(m) && !mainPass(n, *t)) return false;
    }
  }
  return true;
}

bool DiffApplier::apply(xml::XmlDocument& source, xml::XmlDocument& difference) const {
  // The whole removal walk finishes before any insertion, so a removal can never match an element
  // that mainPass has just added.
  prePass(difference.root, source.root);
  return mainPass(difference.root, source.root);
}

}  // namespace corvid
