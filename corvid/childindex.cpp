/*
 * Looks up counterparts among one parent's children, either by scanning the list or, for long
 * lists, through hash buckets keyed by element name plus one key attribute and its case-folded
 * value. Buckets are built lazily, one attribute name at a time, on the first lookup that needs
 * them. Each bucket chains entries in document order, so the indexed lookup returns the same first
 * match as the scan. The index holds iterators into the live list, so removals through removeMatch
 * are recorded in m_erased, and pairing lookups skip checked children.
 */
#include "corvid/childindex.h"

#include <algorithm>

#include "corvid/keyset.h"
#include "corvid/marks.h"

namespace corvid {

namespace {

// Short lists are scanned: building buckets would cost more than it saves.
constexpr std::size_t kIndexFrom = 16;

// Children without any "name" attribute, the candidates of an element without a key set.
const std::string kUnnamed = "\x01";

// The zero bytes between fields keep ("ab", "c") and ("a", "bc") apart. Only ASCII capitals are
// folded, so "ABC" and "abc" share a bucket and each candidate is verified afterwards.
std::uint64_t bucketKey(std::string_view attribute, std::string_view element, std::string_view value) {
  std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  auto mix = [&hash](unsigned char c) {
    hash ^= c;
    hash *= 1099511628211ULL;
  };
  for (char c : attribute) mix(static_cast<unsigned char>(c));
  mix(0);
  for (char c : element) mix(static_cast<unsigned char>(c));
  mix(0);
  for (char c : value) mix(static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c));
  return hash;
}

}  // namespace

ChildIndex::ChildIndex(xml::XmlNodeList& children, Matching matching, bool pairing)
    : m_children(children), m_indexed(matching == Matching::Indexed), m_pairing(pairing) {}

// Once any bucket has been built, the index stays in use even if removals shrink the list below
// kIndexFrom.
bool ChildIndex::useIndex() const {
  return m_indexed && (!m_built.empty() || m_children.size() >= kIndexFrom);
}

// Linear probing. A slot with both ends kNone is free. The loop ends only because grow keeps the
// table at least twice the entries it can hold.
ChildIndex::Slot* ChildIndex::slot(std::uint64_t key, bool create) {
  if (m_slots.empty()) return nullptr;
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t i = key & mask;; i = (i + 1) & mask) {
    Slot& s = m_slots[i];
    if (s.first == kNone && s.last == kNone) {
      if (!create) return nullptr;
      s.key = key;
      ++m_used;
      return &s;
    }
    if (s.key == key) return &s;
  }
}

void ChildIndex::grow() {
  // For example, no used slots and 100 children need 200 slots, so 64 doubles to 256.
  std::size_t size = 64;
  while (size < 2 * (m_used + m_children.size())) size *= 2;
  // Shrinking is never done. When the table is replaced, every live slot is rehashed and m_used is
  // recounted.
  if (size <= m_slots.size()) return;
  std::vector<Slot> old(size);
  old.swap(m_slots);
  m_used = 0;
  for (const Slot& s : old) {
    if (s.first == kNone && s.last == kNone) continue;
    *slot(s.key, true) = s;
  }
}

void ChildIndex::build(const std::string& attributeName) {
  for (const std::string& built : m_built) {
    if (built == attributeName) return;
  }
  m_built.push_back(attributeName);
  // Grown before inserting, since each child adds at most one slot.
  grow();
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->name().empty()) continue;
    std::uint64_t key;
    if (attributeName == kUnnamed) {
      if (it->attributes().find("name")) continue;
      key = bucketKey(kUnnamed, it->name(), {});
    } else if (auto value = it->attributes().find(attributeName)) {
      key = bucketKey(attributeName, it->name(), *value);
    } else {
      continue;
    }
    const auto entry = static_cast<std::uint32_t>(m_nodes.size());
    m_nodes.push_back(it);
    m_next.push_back(kNone);
    Slot* s = slot(key, true);
    // Appending at the chain's tail keeps each bucket in document order.
    if (s->last == kNone) {
      s->first = entry;
    } else {
      m_next[s->last] = entry;
    }
    s->last = entry;
  }
}

bool ChildIndex::passedOver(NodeIt it) const {
  // The address is looked up before the node is touched: an erased entry must not be read.
  if (!m_erased.empty() && m_erased.count(&*it)) return true;
  return m_pairing && checked(*it);
}

void ChildIndex::check(const xml::XmlNode& child) { m_checked.insert(child); }

bool ChildIndex::checked(const xml::XmlNode& child) const { return m_checked.contains(child); }

NodeIt ChildIndex::byAttributes(const xml::XmlNode& element, bool strict) {
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->name() != element.name() || checked(*it)) continue;
    if (attributesContained(element, *it, strict)) return it;
  }
  return m_children.end();
}

NodeIt ChildIndex::byKey(const xml::XmlNode& element) {
  const KeySet keys = KeySet::of(element);
  if (!useIndex()) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
      if (it->name() != element.name() || (m_pairing && checked(*it))) continue;
      if (keys.matches(*it)) return it;
    }
    return m_children.end();
  }
  std::uint64_t key;
  if (keys.empty()) {
    build(kUnnamed);
    key = bucketKey(kUnnamed, element.name(), {});
  } else {
    build(keys[0].name);
    key = bucketKey(keys[0].name, element.name(), *keys[0].value);
  }
  Slot* s = slot(key, false);
  if (!s) return m_children.end();
  while (s->first != kNone && passedOver(m_nodes[s->first])) s->first = m_next[s->first];
  for (std::uint32_t e = s->first; e != kNone; e = m_next[e]) {
    NodeIt it = m_nodes[e];
    if (passedOver(it)) continue;
    // The name and keys are verified because of hash collisions and case folding.
    if (it->name() == element.name() && keys.matches(*it)) return it;
  }
  return m_children.end();
}

bool ChildIndex::removeMatch(const xml::XmlNode& element) {
  NodeIt it;
  // Elements without a key set go to the plain scan even when an index exists.
  if (useIndex() && !KeySet::of(element).empty()) {
    it = byKey(element);
  } else {
    it = matchForRemoval(m_children, element);
  }
  if (it == m_children.end()) return false;
  // Recorded only when chains exist that may still point at the erased node.
  if (!m_built.empty()) m_erased.insert(&*it);
  m_children.erase(it);
  return true;
}

}  // namespace corvid
