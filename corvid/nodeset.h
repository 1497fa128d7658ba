#pragma once
// NodeSet: a set of nodes by address, in one flat array, for marks the tool keeps beside the
// tree instead of editing attributes (a level's checked children, the source's equal elements).
// Nodes are only compared by address, never read through the set.

#include <cstddef>
#include <vector>

#include "xml/xmlnode.h"

namespace corvid {

class NodeSet {
 public:
  void insert(const xml::XmlNode& node);
  bool contains(const xml::XmlNode& node) const;

 private:
  std::vector<const xml::XmlNode*> m_slots;  // open addressing, null for a free slot
  std::size_t m_count = 0;
};

}  // namespace corvid
