#pragma once
// KeySet: the up to three attributes that tell an element apart from its same-named siblings.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "xml/xmlnode.h"

namespace corvid {

class KeySet {
 public:
  struct Key {
    std::string name;
    // Required value (compared ignoring ASCII case); none when mere presence is required.
    std::optional<std::string> value;
  };

  // The key set of an element by the first rule that applies: "name" (with "type" and the
  // presence of "process" for an "Item" that has both), else "inchan", else "condition", else
  // "sport" of a "Coproc"/"Config", else "blob" or "cfg" of a "TemplateItem"; else empty.
  static KeySet of(const xml::XmlNode& element);

  bool empty() const { return m_count == 0; }
  std::size_t size() const { return m_count; }
  const Key& operator[](std::size_t i) const { return m_keys[i]; }

  // Whether a candidate of the same element name carries every key. An empty key set asks
  // for a candidate without any "name" attribute.
  bool matches(const xml::XmlNode& candidate) const;

  // Whether the attribute name is one of the keys.
  bool contains(std::string_view attributeName) const;

 private:
  void add(std::string_view name, std::optional<std::string_view> value);

  std::array<Key, 3> m_keys;
  std::size_t m_count = 0;
};

}  // namespace corvid
