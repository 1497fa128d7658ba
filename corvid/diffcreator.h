#pragma once
// DiffCreator: turns a source configuration A into the difference document from A to a changed
// configuration B. Both documents arrive loaded and normalised and are consumed; afterwards A
// holds A's root with only the top-level elements that differ, each marked in "@CMP".

#include <optional>
#include <string_view>
#include <unordered_map>

#include "corvid/childindex.h"
#include "corvid/nodeset.h"
#include "xml/xmldocument.h"

namespace corvid {

class ItemsFile;

class DiffCreator {
 public:
  // attributesOnly ("-difattr"): an element whose attributes were only changed or added is
  // marked "*+" and carries only those attributes and its keys.
  explicit DiffCreator(bool attributesOnly, Matching matching = Matching::Indexed)
      : m_attributesOnly(attributesOnly), m_matching(matching) {}

  // Items passes (when items is given), both comparison passes, strip removed, merge added,
  // merge changed, remove equal.
  void create(xml::XmlDocument& a, xml::XmlDocument& b, const ItemsFile* items = nullptr) const;

  // Attribute comparison of a counterpart R against N: 3 when R has an attribute N lacks,
  // else 2 when N has one R lacks, else 1 when a value differs (ignoring ASCII case), else 0.
  // Attributes beginning with "@" do not count.
  static int compareAttributes(const xml::XmlNode& r, const xml::XmlNode& n);
  // List comparison: -1 compare child by child, 1 children equal, 2 replace the list whole,
  // 3 item list equal position by position.
  static int compareLists(const xml::XmlNode& r, const xml::XmlNode& n);
  // The mark of a merged element from its mark before the merge and the changed side's mark.
  static std::string_view settleMark(std::string_view before, std::string_view changed);

 private:
  // The second comparison's pairing (changed element to source counterpart, with the changed
  // element's mark), which both merges follow exactly.
  struct Pair {
    xml::XmlNode* counterpart;
    std::string_view mark;
  };
  using Pairs = std::unordered_map<const xml::XmlNode*, Pair>;

  // First pass (pairs null): the source's equal elements go into equal instead of being
  // marked "="; second pass: the pairing is recorded and equal elements stay unmarked.
  bool compare(xml::XmlNode& xParent, xml::XmlNode& yParent, std::string_view missing,
               Pairs* pairs, NodeSet* equal) const;
  void mergeAdded(xml::XmlNode& bParent, xml::XmlNode& aParent, const Pairs& pairs) const;
  void mergeChanged(xml::XmlNode& bParent, const Pairs& pairs, const NodeSet& equal) const;

  bool m_attributesOnly;
  Matching m_matching;
};

}  // namespace corvid
