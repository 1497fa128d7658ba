#pragma once
// Finds counterparts among the children of one parent during one level of a comparison, merge
// or application. The results are exactly those of matchByKey / matchForRemoval (first match
// in document order); the indexed form only avoids rescanning long sibling lists.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "corvid/identity.h"
#include "xml/xmlnode.h"

namespace corvid {

// Linear is the plain scan the indexed form must agree with, result for result.
enum class Matching { Linear, Indexed };

class ChildIndex {
 public:
  // pairing: lookups skip children marked "@check", which stay marked until the level ends.
  // Otherwise the index serves removals, which erase children as they go.
  ChildIndex(xml::XmlNodeList& children, Matching matching, bool pairing);

  // matchByKey with skipChecked = pairing.
  NodeIt byKey(const xml::XmlNode& element);
  // matchForRemoval, and erases the child found; false when there was none.
  bool removeMatch(const xml::XmlNode& element);

 private:
  struct Bucket {
    std::vector<NodeIt> nodes;
    std::size_t first = 0;  // entries before it are gone or checked for good
  };

  bool useIndex() const;
  void build(const std::string& attributeName);
  bool passedOver(NodeIt it) const;

  xml::XmlNodeList& m_children;
  bool m_indexed;
  bool m_pairing;
  std::unordered_set<std::string> m_built;
  std::unordered_map<std::string, Bucket> m_buckets;
  std::unordered_set<const xml::XmlNode*> m_erased;
};

}  // namespace corvid
