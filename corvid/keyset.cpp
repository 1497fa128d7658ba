/*
 * Builds an element's key set by a fixed order of attribute rules and checks candidates against it
 * by attribute presence and a case-insensitive value.
 */
#include "corvid/keyset.h"

#include "corvid/marks.h"

namespace corvid {

KeySet KeySet::of(const xml::XmlNode& element) {
  KeySet keys;
  const xml::XmlAttributes& attrs = element.attributes();
  if (auto name = attrs.find("name")) {
    keys.add("name", name);
    if (element.name() == "Item") {
      auto process = attrs.find("process");
      auto type = attrs.find("type");
      // Example: Item name="A" type="2" process="x" gets the keys name=A, type=2 and process with
      // any value. Without both type and process it is keyed by name alone.
      if (process && type) {
        keys.add("type", type);
        keys.add("process", std::nullopt);
      }
    }
  } else if (auto inchan = attrs.find("inchan")) {
    keys.add("inchan", inchan);
  } else if (auto condition = attrs.find("condition")) {
    keys.add("condition", condition);
  } else if (auto sport = attrs.find("sport");
             sport && (element.name() == "Coproc" || element.name() == "Config")) {
    keys.add("sport", sport);
  } else if (element.name() == "TemplateItem") {
    if (auto blob = attrs.find("blob")) {
      keys.add("blob", blob);
    } else if (auto cfg = attrs.find("cfg")) {
      keys.add("cfg", cfg);
    }
  }
  return keys;
}

void KeySet::add(std::string_view name, std::optional<std::string_view> value) {
  Key& key = m_keys[m_count++];
  key.name.assign(name);
  if (value) key.value.emplace(*value);
}

bool KeySet::matches(const xml::XmlNode& candidate) const {
  const xml::XmlAttributes& attrs = candidate.attributes();
  if (m_count == 0) return !attrs.find("name");
  for (std::size_t i = 0; i < m_count; ++i) {
    auto value = attrs.find(m_keys[i].name);
    if (!value) return false;
    // A key without a value passes on presence alone, as "process" does.
    if (m_keys[i].value && !equalsIgnoringCase(*value, *m_keys[i].value)) return false;
  }
  return true;
}

bool KeySet::contains(std::string_view attributeName) const {
  for (std::size_t i = 0; i < m_count; ++i) {
    if (m_keys[i].name == attributeName) return true;
  }
  return false;
}

}  // namespace corvid
