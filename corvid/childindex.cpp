#include "corvid/childindex.h"

#include "corvid/keyset.h"
#include "corvid/marks.h"

namespace corvid {

namespace {

// Short lists are scanned: building buckets would cost more than it saves.
constexpr std::size_t kIndexFrom = 16;

// Children without any "name" attribute, the candidates of an element without a key set.
const std::string kUnnamed = "\x01";

std::string bucketKey(const std::string& attribute, std::string_view element,
                      std::string_view value) {
  std::string key;
  key.reserve(attribute.size() + element.size() + value.size() + 2);
  key += attribute;
  key += '\0';
  key += element;
  key += '\0';
  for (char c : value) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return key;
}

}  // namespace

ChildIndex::ChildIndex(xml::XmlNodeList& children, Matching matching, bool pairing)
    : m_children(children), m_indexed(matching == Matching::Indexed), m_pairing(pairing) {}

bool ChildIndex::useIndex() const {
  return m_indexed && (!m_built.empty() || m_children.size() >= kIndexFrom);
}

void ChildIndex::build(const std::string& attributeName) {
  if (!m_built.insert(attributeName).second) return;
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->name().empty()) continue;
    if (attributeName == kUnnamed) {
      if (!it->attributes().find("name")) m_buckets[bucketKey(kUnnamed, it->name(), {})].nodes.push_back(it);
    } else if (auto value = it->attributes().find(attributeName)) {
      m_buckets[bucketKey(attributeName, it->name(), *value)].nodes.push_back(it);
    }
  }
}

bool ChildIndex::passedOver(NodeIt it) const {
  // The address is looked up before the node is touched: an erased entry must not be read.
  if (m_erased.count(&*it)) return true;
  return m_pairing && hasCheck(*it);
}

NodeIt ChildIndex::byKey(const xml::XmlNode& element) {
  if (!useIndex()) return matchByKey(m_children, element, m_pairing);
  const KeySet keys = KeySet::of(element);
  std::string key;
  if (keys.empty()) {
    build(kUnnamed);
    key = bucketKey(kUnnamed, element.name(), {});
  } else {
    build(keys[0].name);
    key = bucketKey(keys[0].name, element.name(), *keys[0].value);
  }
  auto found = m_buckets.find(key);
  if (found == m_buckets.end()) return m_children.end();
  Bucket& bucket = found->second;
  while (bucket.first < bucket.nodes.size() && passedOver(bucket.nodes[bucket.first])) ++bucket.first;
  for (std::size_t i = bucket.first; i < bucket.nodes.size(); ++i) {
    NodeIt it = bucket.nodes[i];
    if (passedOver(it)) continue;
    if (keys.matches(*it)) return it;
  }
  return m_children.end();
}

bool ChildIndex::removeMatch(const xml::XmlNode& element) {
  NodeIt it;
  if (useIndex() && !KeySet::of(element).empty()) {
    it = byKey(element);
  } else {
    it = matchForRemoval(m_children, element);
  }
  if (it == m_children.end()) return false;
  if (!m_built.empty()) m_erased.insert(&*it);
  m_children.erase(it);
  return true;
}

}  // namespace corvid
