/*
 * Holds the comparison and matching helpers shared by both passes: ASCII case-insensitive
 * equality, removal of the tool's attributes, attribute containment, and lookups of children by
 * key or by attributes. Each matcher walks a child list in order and returns the first same-named
 * element that agrees, or end when none does.
 */
#include "corvid/identity.h"

#include <vector>

#include "corvid/keyset.h"
#include "corvid/marks.h"

namespace corvid {

namespace {

// Only ASCII 'A' to 'Z' are folded; every other byte, including those of UTF-8 sequences, must
// match exactly.
char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Counting without "@CMP" keeps a mark on one side from breaking the strict count comparison.
std::size_t countWithoutCompare(const xml::XmlAttributes& attrs) {
  std::size_t n = 0;
  for (const xml::XmlAttribute attr : attrs) {
    if (attr.name != kAttrCompare) ++n;
  }
  return n;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  }
  return true;
}

namespace {

void removeToolAttributes(xml::XmlAttributes& attrs) {
  // remove is repeated until it fails, so every duplicate of each name is removed.
  for (std::string_view name : {kAttrCompare, kAttrAdd, kAttrCheck, kAttrIgnore, kAttrUse}) {
    while (attrs.remove(name)) {
    }
  }
}

}  // namespace

xml::XmlAttributes withoutToolAttributes(const xml::XmlAttributes& attributes) {
  xml::XmlAttributes copy = attributes;
  removeToolAttributes(copy);
  return copy;
}

void stripReserved(xml::XmlNode& node) {
  // Iterative: copied subtrees may be as deep as the file that held them.
  std::vector<xml::XmlNode*> pending{&node};
  while (!pending.empty()) {
    xml::XmlNode* current = pending.back();
    pending.pop_back();
    removeToolAttributes(current->attributes());
    for (xml::XmlNode& child : current->children()) pending.push_back(&child);
  }
}

// Each attribute of a other than "@CMP" must appear in b with a value equal ignoring ASCII case.
// For example, a {x=1} is contained in b {x=1,y=2} but fails when strict, because the counts are 1
// and 2.
bool attributesContained(const xml::XmlNode& a, const xml::XmlNode& b, bool strict) {
  const xml::XmlAttributes& mine = a.attributes();
  const xml::XmlAttributes& theirs = b.attributes();
  for (const xml::XmlAttribute attr : mine) {
    if (attr.name == kAttrCompare) continue;
    auto value = theirs.find(attr.name);
    if (!value || !equalsIgnoringCase(*value, attr.value)) return false;
  }
  return !strict || countWithoutCompare(mine) == countWithoutCompare(theirs);
}

NodeIt matchByKey(xml::XmlNodeList& children, const xml::XmlNode& element) {
  // The key set comes from element alone; the first same-named child it matches wins, so list
  // order decides among duplicates.
  const KeySet keys = KeySet::of(element);
  for (auto it = children.begin(); it != children.end(); ++it) {
    if (it->name() != element.name()) continue;
    if (keys.matches(*it)) return it;
  }
  return children.end();
}

NodeIt matchByAttributes(xml::XmlNodeList& children, const xml::XmlNode& element, bool strict) {
  for (auto it = children.begin(); it != children.end(); ++it) {
    if (it->name() != element.name()) continue;
    if (attributesContained(element, *it, strict)) return it;
  }
  return children.end();
}

NodeIt matchForRemoval(xml::XmlNodeList& children, const xml::XmlNode& element) {
  // An element without keys must match all its attributes exactly and in number; otherwise the
  // keys alone decide.
  if (KeySet::of(element).empty()) return matchByAttributes(children, element, true);
  return matchByKey(children, element);
}

}  // namespace corvid
