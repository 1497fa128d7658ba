#pragma once
// Finds counterparts among the children of one parent during one level of a comparison, merge
// or application. The results are exactly those of matchByKey / matchForRemoval (first match
// in document order); the indexed form only avoids rescanning long sibling lists.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "corvid/identity.h"
#include "corvid/nodeset.h"
#include "xml/xmlnode.h"

namespace corvid {

// Linear is the plain scan the indexed form must agree with, result for result.
enum class Matching { Linear, Indexed };

class ChildIndex {
 public:
  // pairing: lookups pass over the children checked on this level (each counterpart is
  // paired once). Otherwise the index serves removals, which erase children as they go.
  ChildIndex(xml::XmlNodeList& children, Matching matching, bool pairing);

  // matchByKey, passing over checked children when pairing.
  NodeIt byKey(const xml::XmlNode& element);
  // matchByAttributes, passing over checked children.
  NodeIt byAttributes(const xml::XmlNode& element, bool strict);
  // matchForRemoval, and erases the child found; false when there was none.
  bool removeMatch(const xml::XmlNode& element);

  // The level's "@check": a child paired (or inserted) on this level. Kept beside the tree,
  // so it never reaches a file and costs no attribute edits; it ends with the index.
  void check(const xml::XmlNode& child);
  bool checked(const xml::XmlNode& child) const;

 private:
  // One slot per distinct (element name, attribute, folded value) hash, chaining its
  // candidates in document order through m_next; open addressing keeps the whole index in
  // a few flat arrays.
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t first = kNone;  // entries before it are gone or checked for good
    std::uint32_t last = kNone;
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  bool useIndex() const;
  void build(const std::string& attributeName);
  Slot* slot(std::uint64_t key, bool create);
  void grow();
  bool passedOver(NodeIt it) const;

  xml::XmlNodeList& m_children;
  bool m_indexed;
  bool m_pairing;
  std::vector<std::string> m_built;  // attribute names indexed so far
  // Candidates are verified, so a hash collision only adds entries that fail the check.
  std::vector<Slot> m_slots;
  std::size_t m_used = 0;
  std::vector<NodeIt> m_nodes;
  std::vector<std::uint32_t> m_next;
  std::unordered_set<const xml::XmlNode*> m_erased;
  NodeSet m_checked;
};

}  // namespace corvid
