#pragma once
// The ordered attribute list of an element, kept compact: all names and values of one element
// share a single heap block, because a configuration file holds far more attributes than
// elements and a pair of std::string per attribute would cost several times the file's size.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

namespace xml {

// One attribute as seen through XmlAttributes; the views stay valid until the list changes.
struct XmlAttribute {
  std::string_view name;
  std::string_view value;
};

class XmlAttributes {
 public:

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = XmlAttribute;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = XmlAttribute;

    const_iterator() = default;
    XmlAttribute operator*() const { return m_current; }
    const XmlAttribute* operator->() const { return &m_current; }
    // Inline, as is the decoding: the writer walks every attribute of a tree through here.
    const_iterator& operator++() {
      m_pos = m_next;
      load();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& other) const { return m_pos == other.m_pos; }

   private:
    friend class XmlAttributes;
    const_iterator(const char* pos, const char* end) : m_pos(pos), m_end(end) { load(); }
    void load() {
      if (m_pos != m_end) m_next = decodeEntry(m_pos, m_current);
    }

    const char* m_pos = nullptr;
    const char* m_end = nullptr;
    const char* m_next = nullptr;
    XmlAttribute m_current;
  };

  XmlAttributes() = default;
  XmlAttributes(const XmlAttributes& other);
  XmlAttributes(XmlAttributes&& other) noexcept;
  XmlAttributes& operator=(const XmlAttributes& other);
  XmlAttributes& operator=(XmlAttributes&& other) noexcept;
  ~XmlAttributes();

  bool empty() const { return size() == 0; }
  std::size_t size() const;
  // Bytes of all names and values together, plus a few per attribute: a bound for buffers.
  std::size_t byteSize() const;
  const_iterator begin() const { return m_data ? const_iterator(m_data + kHeader, m_data + used()) : const_iterator(); }
  const_iterator end() const {
    const char* e = m_data ? m_data + used() : nullptr;
    return const_iterator(e, e);
  }

  // Value of the first attribute with that name (byte-wise, case-sensitive).
  std::optional<std::string_view> find(std::string_view name) const;
  // Replaces the first attribute with that name, or appends one.
  void set(std::string_view name, std::string_view value);
  // Inserts without looking for an existing attribute of that name.
  void add(std::string_view name, std::string_view value, bool atFront = false);
  // Room for names and values of that many bytes in all without growing.
  void reserve(std::size_t bytes);
  // Removes the first attribute with that name; false if there was none.
  bool remove(std::string_view name);
  void clear();

  // Same names and values in the same order.
  bool operator==(const XmlAttributes& other) const;

 private:
  // Reads the length in front of a name or value (seven bits a byte, low bits first).
  static const char* readLength(const char* p, std::size_t& length) {
    length = 0;
    int shift = 0;
    unsigned char b;
    do {
      b = static_cast<unsigned char>(*p++);
      length |= static_cast<std::size_t>(b & 0x7F) << shift;
      shift += 7;
    } while (b & 0x80);
    return p;
  }
  // Decodes the entry at p into out; returns the position after it.
  static const char* decodeEntry(const char* p, XmlAttribute& out) {
    std::size_t n;
    p = readLength(p, n);
    out.name = std::string_view(p, n);
    p = readLength(p + n, n);
    out.value = std::string_view(p, n);
    return p + n;
  }
  void release();
  // Offset and length of the first entry with that name; length 0 when there is none.
  std::pair<std::size_t, std::size_t> locate(std::string_view name) const;
  const char* entries() const;
  const char* entriesEnd() const;
  void replaceBytes(std::size_t offset, std::size_t oldLength, std::string_view first,
                    std::string_view second);

  // Header (used bytes, capacity, count as uint32) followed by the entries, each a
  // length-prefixed name and a length-prefixed value. Null while the list is empty.
  static constexpr std::size_t kHeader = 12;
  std::uint32_t used() const {
    std::uint32_t v;
    std::memcpy(&v, m_data, 4);
    return v;
  }
  char* m_data = nullptr;
};

// The list operations under the names the programs use.
std::optional<std::string_view> FindAttribute(const XmlAttributes& list, std::string_view name);
// False if missing; true if present and no value given; else the value compared ignoring ASCII case.
bool AttributeEquals(const XmlAttributes& list, std::string_view name,
                     std::optional<std::string_view> value = std::nullopt);
void SetAttribute(XmlAttributes& list, std::string_view name, std::string_view value);
void AddAttribute(XmlAttributes& list, std::string_view name, std::string_view value, bool atFront);
bool RemoveAttribute(XmlAttributes& list, std::string_view name);

}  // namespace xml
