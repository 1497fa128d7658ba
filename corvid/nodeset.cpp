/*
 * Keeps node addresses in a linear-probing table whose size is zero or a power of two of at least
 * 16, grown so that it stays at most half full.
 */
#include "corvid/nodeset.h"

#include <algorithm>
#include <cstdint>

namespace corvid {

namespace {

std::size_t slotOf(const xml::XmlNode* node, std::size_t mask) {
  // The low four address bits are dropped before mixing, and the mask keeps the slot inside the
  // table.
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ULL) & mask;
}

}  // namespace

void NodeSet::insert(const xml::XmlNode& node) {
  // Example: the 9th insert into 16 slots needs 18 > 16, so the table rehashes into 32 slots.
  if (2 * (m_count + 1) > m_slots.size()) {
    std::vector<const xml::XmlNode*> old(std::max<std::size_t>(16, m_slots.size() * 2), nullptr);
    old.swap(m_slots);
    m_count = 0;
    for (const xml::XmlNode* kept : old) {
      if (kept) insert(*kept);
    }
  }
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t i = slotOf(&node, mask);; i = (i + 1) & mask) {
    if (m_slots[i] == &node) return;
    if (!m_slots[i]) {
      m_slots[i] = &node;
      ++m_count;
      return;
    }
  }
}

bool NodeSet::contains(const xml::XmlNode& node) const {
  if (m_slots.empty()) return false;
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t i = slotOf(&node, mask);; i = (i + 1) & mask) {
    if (m_slots[i] == &node) return true;
    if (!m_slots[i]) return false;
  }
}

}  // namespace corvid
