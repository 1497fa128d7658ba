#include "corvid/diffcreator.h"

#include <optional>
#include <string>
#include <vector>

#include "corvid/itemsfile.h"
#include "corvid/keyset.h"
#include "corvid/marks.h"

namespace corvid {

namespace {

using xml::XmlNode;

std::optional<std::string_view> markOf(const XmlNode& node) {
  return node.attributes().find(kAttrCompare);
}

void setMark(XmlNode& node, std::string_view m) { node.attributes().set(kAttrCompare, m); }

bool isWhole(std::string_view m) { return m == mark::kEqualWhole || m == mark::kChangedWhole; }
bool isDown(std::string_view m) { return m == mark::kEqualDown || m == mark::kChangedDown; }
bool isOwnChanged(std::string_view m) {
  return m == mark::kChanged || m == mark::kChangedAttributes || m == mark::kChangedEqualList ||
         m == mark::kChangedDown || m == mark::kChangedWhole;
}

bool isBegin(const XmlNode& node) {
  auto add = node.attributes().find(kAttrAdd);
  return add && equalsIgnoringCase(*add, "begin");
}

NodeIt insertChild(XmlNode& parent, XmlNode node, bool atFront) {
  auto& children = parent.children();
  return children.insert(atFront ? children.begin() : children.end(), std::move(node));
}

// Copies of the changed document's children, as content: without the marks of the comparison.
xml::XmlNodeList contentCopy(const XmlNode& from) {
  xml::XmlNodeList copy = from.children();
  std::vector<XmlNode*> pending;
  for (XmlNode& child : copy) pending.push_back(&child);
  while (!pending.empty()) {
    XmlNode* node = pending.back();
    pending.pop_back();
    node->attributes().remove(kAttrCompare);
    node->attributes().remove(kAttrCheck);
    for (XmlNode& child : node->children()) pending.push_back(&child);
  }
  return copy;
}

bool hasKeyTwin(const XmlNode& parent, const XmlNode& child, const KeySet& keys) {
  for (const XmlNode& other : parent.children()) {
    if (&other != &child && other.name() == child.name() && keys.matches(other)) return true;
  }
  return false;
}

std::size_t countElements(const XmlNode& root) {
  std::size_t count = 0;
  std::vector<const XmlNode*> pending{&root};
  while (!pending.empty()) {
    const XmlNode* node = pending.back();
    pending.pop_back();
    count += node->children().size();
    for (const XmlNode& child : node->children()) {
      if (!child.children().empty()) pending.push_back(&child);
    }
  }
  return count;
}

// Strip removed: a "-" element keeps only its name and attributes. Only elements that go down
// can hold "-" marks below them after the first pass.
void stripRemoved(XmlNode& parent) {
  for (XmlNode& child : parent.children()) {
    auto m = markOf(child);
    if (!m) continue;
    if (*m == mark::kRemoved) {
      child.children().clear();
      child.setText({});
    } else if (isDown(*m)) {
      stripRemoved(child);
    }
  }
}

// Remove equal, on A after the merges: unmarked elements the first pass found equal, and "="
// set by a merge. "*=" left over belongs to an element the changed side paired elsewhere;
// like "=", it changes nothing.
void removeEqual(XmlNode& parent, const NodeSet& equal) {
  auto& children = parent.children();
  for (auto it = children.begin(); it != children.end();) {
    auto m = markOf(*it);
    if (m ? (*m == mark::kEqual || *m == mark::kChangedEqualList) : equal.contains(*it)) {
      it = children.erase(it);
      continue;
    }
    if (m && *m != mark::kAdded && *m != mark::kRemoved) removeEqual(*it, equal);
    ++it;
  }
}

}  // namespace

namespace {

// The same attributes in the same order with the same bytes, the tool's own aside: the common
// case, settled in one walk instead of a lookup per attribute.
bool sameAttributes(const xml::XmlAttributes& a, const xml::XmlAttributes& b) {
  auto i = a.begin();
  auto j = b.begin();
  for (;;) {
    while (i != a.end() && isReservedName((*i).name)) ++i;
    while (j != b.end() && isReservedName((*j).name)) ++j;
    if (i == a.end() || j == b.end()) return i == a.end() && j == b.end();
    const xml::XmlAttribute x = *i;
    const xml::XmlAttribute y = *j;
    if (x.name != y.name || x.value != y.value) return false;
    ++i;
    ++j;
  }
}

}  // namespace

int DiffCreator::compareAttributes(const XmlNode& r, const XmlNode& n) {
  if (sameAttributes(r.attributes(), n.attributes())) return 0;
  for (const xml::XmlAttribute attr : r.attributes()) {
    if (!isReservedName(attr.name) && !n.attributes().find(attr.name)) return 3;
  }
  bool extra = false;
  bool differs = false;
  for (const xml::XmlAttribute attr : n.attributes()) {
    if (isReservedName(attr.name)) continue;
    auto value = r.attributes().find(attr.name);
    if (!value) {
      extra = true;
    } else if (!equalsIgnoringCase(*value, attr.value)) {
      differs = true;
    }
  }
  return extra ? 2 : differs ? 1 : 0;
}

int DiffCreator::compareLists(const XmlNode& r, const XmlNode& n) {
  const std::size_t a = n.children().size();
  const std::size_t b = r.children().size();
  if (a == 0 || b == 0) return -1;
  bool itemList = n.name() == "InChan" || n.name() == "OutChan";
  bool messageList = false;
  bool valueList = false;
  const XmlNode& nFirst = n.children().front();
  const XmlNode& rFirst = r.children().front();
  if (nFirst.attributes().find("message")) {
    messageList = rFirst.attributes().find("message").has_value();
    if (messageList) itemList = false;
  }
  if (nFirst.name() == "Value") {
    valueList = rFirst.name() == "Value";
    if (valueList) itemList = false;
  }
  if (a != b) {
    if (itemList) return 2;
    if (!messageList && !valueList) return -1;
  }
  bool allPositional = true;
  auto nIt = n.children().begin();
  auto rIt = r.children().begin();
  for (; nIt != n.children().end() && rIt != r.children().end(); ++nIt, ++rIt) {
    const XmlNode& nc = *nIt;
    const XmlNode& rc = *rIt;
    if (!nc.children().empty() || !rc.children().empty()) return -1;
    // Lists of values and of messages that differ are carried whole: the application leaves
    // unmarked children alone, so going down would lose the change.
    if (valueList && nc.name() == "Value" && rc.name() == "Value") {
      if (!nc.attributes().empty() || !rc.attributes().empty() || nc.text() != rc.text()) return 2;
      continue;
    }
    if (messageList && nc.attributes().find("message") && rc.attributes().find("message")) {
      if (nc.text() != rc.text() || !attributesContained(nc, rc, true)) return 2;
      continue;
    }
    if (!itemList || nc.name() != "Item" || rc.name() != "Item") return -1;
    if (attributesContained(nc, rc, true) && nc.text() == rc.text()) continue;
    const KeySet keys = KeySet::of(nc);
    if (keys.empty() || hasKeyTwin(n, nc, keys)) return 2;
    allPositional = false;
  }
  if (itemList) return allPositional ? 3 : -1;
  return a == b ? 1 : 2;
}

bool DiffCreator::compare(XmlNode& xParent, XmlNode& yParent, std::string_view missing,
                          Pairs* pairs, NodeSet* equal) const {
  bool result = true;
  ChildIndex index(yParent.children(), m_matching, true);
  for (XmlNode& n : xParent.children()) {
    if (!isElement(n)) continue;
    NodeIt r = index.byKey(n);
    if (r == yParent.children().end()) {
      setMark(n, missing);
      result = false;
      continue;
    }
    const bool textEqual = n.text() == r->text();
    const int attr = compareAttributes(*r, n);
    const int list = compareLists(*r, n);
    bool childrenEqual = list == 1 || list == 3;
    const bool wholesale = list == 2 || list == 3;
    if (list == -1) childrenEqual = compare(n, *r, missing, pairs, equal);
    index.check(*r);
    const bool ownEqual = textEqual && attr == 0;
    std::string_view m;
    if (childrenEqual) {
      if (ownEqual) {
        // Equal elements stay unmarked: the merges read "=" from the recorded pairing and
        // remove equal from the set, which saves an attribute edit per element. (A stray
        // "@CMP" from the source file must not pass for a mark.)
        if (pairs) pairs->emplace(&n, Pair{&*r, mark::kEqual});
        if (equal) {
          n.attributes().remove(kAttrCompare);
          equal->insert(n);
        }
        continue;
      }
      // "*+" sets attributes only, so a changed text needs "*".
      m = wholesale                                   ? mark::kChangedEqualList
          : ((attr == 1 || attr == 2) && textEqual) ? mark::kChangedAttributes
                                                      : mark::kChanged;
    } else if (ownEqual) {
      m = wholesale ? mark::kEqualWhole : mark::kEqualDown;
    } else {
      m = wholesale ? mark::kChangedWhole : mark::kChangedDown;
    }
    setMark(n, m);
    if (pairs) pairs->emplace(&n, Pair{&*r, m});
    result = false;
  }
  return result;
}

std::string_view DiffCreator::settleMark(std::string_view before, std::string_view changed) {
  if (before == mark::kRemoved) {
    // The first pass found no counterpart but the changed side paired this element: carry
    // the changed element whole, its children were already stripped.
    return changed == mark::kEqual ? mark::kEqual : mark::kChangedWhole;
  }
  const bool whole = isWhole(before) || isWhole(changed);
  const bool down = isDown(before) || isDown(changed);
  const bool own = isOwnChanged(before) || isOwnChanged(changed);
  if (whole) return own ? mark::kChangedWhole : mark::kEqualWhole;
  if (down) return own ? mark::kChangedDown : mark::kEqualDown;
  if (!own) return mark::kEqual;
  return changed == mark::kChangedAttributes ? mark::kChangedAttributes : mark::kChanged;
}

void DiffCreator::mergeAdded(XmlNode& bParent, XmlNode& aParent, const Pairs& pairs) const {
  for (XmlNode& n : bParent.children()) {
    auto paired = pairs.find(&n);
    if (paired == pairs.end()) {
      // Unpaired: added in the changed file (or not an element).
      auto m = markOf(n);
      if (m && *m == mark::kAdded) insertChild(aParent, n, isBegin(n));
      continue;
    }
    // Below a counterpart the first pass found no match for, everything is replaced whole by
    // merge changed, so there is nothing to add.
    XmlNode& t = *paired->second.counterpart;
    if (isDown(paired->second.mark) && markOf(t) != std::optional<std::string_view>(mark::kRemoved)) {
      mergeAdded(n, t, pairs);
    }
  }
}

void DiffCreator::mergeChanged(XmlNode& bParent, const Pairs& pairs, const NodeSet& equal) const {
  for (XmlNode& n : bParent.children()) {
    auto paired = pairs.find(&n);
    if (paired == pairs.end()) continue;
    XmlNode* t = paired->second.counterpart;
    const std::string_view m = paired->second.mark;
    // Equal on both sides: nothing to merge.
    if (m == mark::kEqual && equal.contains(*t)) continue;
    const std::string before(markOf(*t).value_or(mark::kEqual));
    std::string_view settled = settleMark(before, m);
    if (isOwnChanged(settled)) {
      xml::XmlAttributes attrs = n.attributes();
      if (settled == mark::kChangedAttributes) {
        if (m_attributesOnly) {
          const KeySet keys = KeySet::of(n);
          for (const xml::XmlAttribute attr : n.attributes()) {
            if (attr.name == kAttrCompare || keys.contains(attr.name)) continue;
            auto old = t->attributes().find(attr.name);
            if (old && equalsIgnoringCase(*old, attr.value)) attrs.remove(attr.name);
          }
        } else {
          settled = mark::kChanged;
        }
      }
      t->setText(n.text());
      t->attributes() = std::move(attrs);
    }
    // A replaced attribute list carries the changed side's mark; an unchanged one may already
    // hold the settled mark, and rewriting it would cost an attribute edit per element.
    if (isOwnChanged(settled) || settled != before) setMark(*t, settled);
    if (isWhole(settled)) {
      t->children() = contentCopy(n);
    } else if (isDown(settled)) {
      mergeChanged(n, pairs, equal);
    }
  }
}

void DiffCreator::create(xml::XmlDocument& a, xml::XmlDocument& b, const ItemsFile* items) const {
  if (items) {
    items->ignorePass(a);
    items->ignorePass(b);
    items->usePass(a);
    items->usePass(b);
  }
  NodeSet equal;
  compare(a.root, b.root, mark::kRemoved, nullptr, &equal);
  Pairs pairs;
  pairs.reserve(countElements(b.root));
  compare(b.root, a.root, mark::kAdded, &pairs, nullptr);
  stripRemoved(a.root);
  mergeAdded(b.root, a.root, pairs);
  mergeChanged(b.root, pairs, equal);
  removeEqual(a.root, equal);
}

}  // namespace corvid
