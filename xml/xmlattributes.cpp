/*
 * Keeps each element's attributes in one pool block: a 12-byte header (bytes in use, capacity,
 * count) followed by entries, each a varint length and name then a varint length and value.
 * Lookups decode entries one by one from the start. Inserts and replacements go through
 * replaceBytes, which grows the block, shifts the tail and writes the entry. The free functions at
 * the end forward to the members.
 */
#include "xml/xmlattributes.h"

#include "xml/poolallocator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace xml {
namespace {

// Header fields of the block, as uint32: bytes in use (header included), capacity, count.

std::uint32_t field(const char* data, int index) {
  std::uint32_t v;
  std::memcpy(&v, data + index * 4, 4);
  return v;
}

void setField(char* data, int index, std::size_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  std::memcpy(data + index * 4, &v, 4);
}

// 300 needs two bytes, because 300 >> 7 is 2, which is below 0x80.
std::size_t varintSize(std::size_t v) {
  std::size_t n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

// Low seven bits first, high bit set on all but the last: 300 is written as 0xAC 0x02.
char* putVarint(char* p, std::size_t v) {
  while (v >= 0x80) {
    *p++ = static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<char>(v);
  return p;
}

// For name "id" and value "7" this is 1 + 2 + 1 + 1 = 5 bytes.
std::size_t entrySize(std::string_view name, std::string_view value) {
  return varintSize(name.size()) + name.size() + varintSize(value.size()) + value.size();
}

char* putEntry(char* p, std::string_view name, std::string_view value) {
  p = putVarint(p, name.size());
  std::memcpy(p, name.data(), name.size());
  p = putVarint(p + name.size(), value.size());
  std::memcpy(p, value.data(), value.size());
  return p + value.size();
}

// Uses the current C locale; the bytes are cast to unsigned char so Windows-1251 bytes above 0x7F
// are not passed as negative values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

// m_data starts null, so the assignment allocates exactly the source's used bytes.
XmlAttributes::XmlAttributes(const XmlAttributes& other) { *this = other; }

XmlAttributes::XmlAttributes(XmlAttributes&& other) noexcept : m_data(other.m_data) {
  other.m_data = nullptr;
}

XmlAttributes& XmlAttributes::operator=(const XmlAttributes& other) {
  if (this == &other) return *this;
  // Keeps any block of its own for reuse.
  if (other.empty()) {
    clear();
    return *this;
  }
  const std::size_t used = field(other.m_data, 0);
  if (!m_data || field(m_data, 1) < used) {
    release();
    // Exactly the bytes in use: the reader builds each list in a scratch list and copies it.
    m_data = static_cast<char*>(poolAllocate(used));
    setField(m_data, 1, used);
  }
  // Copies the used field and then everything from the count on, so this block's own capacity
  // field survives when it is reused.
  std::memcpy(m_data, other.m_data, 4);
  std::memcpy(m_data + 8, other.m_data + 8, used - 8);
  return *this;
}

XmlAttributes& XmlAttributes::operator=(XmlAttributes&& other) noexcept {
  if (this != &other) {
    release();
    m_data = other.m_data;
    other.m_data = nullptr;
  }
  return *this;
}

XmlAttributes::~XmlAttributes() { release(); }

void XmlAttributes::release() {
  // The capacity is passed because poolFree picks the size class from it, and that class must
  // match the allocation's.
  if (m_data) poolFree(m_data, field(m_data, 1));
  m_data = nullptr;
}

std::size_t XmlAttributes::size() const { return m_data ? field(m_data, 2) : 0; }

const char* XmlAttributes::entries() const { return m_data ? m_data + kHeader : nullptr; }

const char* XmlAttributes::entriesEnd() const { return m_data ? m_data + field(m_data, 0) : nullptr; }

std::size_t XmlAttributes::byteSize() const { return m_data ? field(m_data, 0) - kHeader : 0; }

std::optional<std::string_view> XmlAttributes::find(std::string_view name) const {
  // A linear scan that stops at the first match, so a later duplicate made by add is never found.
  for (const XmlAttribute a : *this) {
    if (a.name == name) return a.value;
  }
  return std::nullopt;
}

void XmlAttributes::replaceBytes(std::size_t offset, std::size_t oldLength, std::string_view first,
                                 std::string_view second) {
  // first and second may point into this very block (set(x, find(y))): keep copies while the
  // block moves.
  std::string keepFirst, keepSecond;
  const char* lo = m_data;
  const char* hi = m_data ? m_data + field(m_data, 1) : nullptr;
  // Measures against the whole capacity, so any view into this block is caught.
  auto inside = [&](std::string_view s) { return lo && s.data() >= lo && s.data() < hi; };
  if (inside(first)) first = keepFirst.assign(first);
  if (inside(second)) second = keepSecond.assign(second);

  const std::size_t newLength = entrySize(first, second);
  const std::size_t used = m_data ? field(m_data, 0) : kHeader;
  const std::size_t needed = used - oldLength + newLength;
  if (!m_data || field(m_data, 1) < needed) {
    std::size_t capacity = m_data ? field(m_data, 1) : 0;
    // Grows by at least half: capacity 40 needing 45 becomes 60.
    capacity = std::max(needed, capacity + capacity / 2);
    char* grown = static_cast<char*>(poolAllocate(capacity));
    if (m_data) {
      std::memcpy(grown, m_data, used);
      poolFree(m_data, field(m_data, 1));
    } else {
      // A fresh block starts with count 0; add raises the count afterwards, and a replacement
      // leaves it unchanged.
      setField(grown, 0, kHeader);
      setField(grown, 2, 0);
    }
    m_data = grown;
    setField(m_data, 1, capacity);
  }
  // Shifts the tail before the entry is written; when the new entry is shorter, the tail moves
  // left.
  std::memmove(m_data + offset + newLength, m_data + offset + oldLength, used - offset - oldLength);
  putEntry(m_data + offset, first, second);
  setField(m_data, 0, needed);
}

std::pair<std::size_t, std::size_t> XmlAttributes::locate(std::string_view name) const {
  // The offsets are relative to m_data so they stay valid after replaceBytes reallocates. An empty
  // list yields null bounds and skips the loop.
  for (const char *p = entries(), *e = entriesEnd(); p != e;) {
    XmlAttribute a;
    const char* next = decodeEntry(p, a);
    if (a.name == name) return {static_cast<std::size_t>(p - m_data), static_cast<std::size_t>(next - p)};
    p = next;
  }
  // Length 0 can only mean "absent", since every entry is at least two bytes.
  return {0, 0};
}

void XmlAttributes::set(std::string_view name, std::string_view value) {
  const auto [offset, length] = locate(name);
  if (length) replaceBytes(offset, length, name, value);
  else add(name, value, false);
}

void XmlAttributes::add(std::string_view name, std::string_view value, bool atFront) {
  const std::size_t size = entrySize(name, value);
  // Spare room is capacity minus used bytes.
  if (!atFront && m_data && field(m_data, 1) - field(m_data, 0) >= size) {
    // Appending with room to spare: what the reader does for every attribute.
    const std::size_t used = field(m_data, 0);
    putEntry(m_data + used, name, value);
    setField(m_data, 0, used + size);
    setField(m_data, 2, field(m_data, 2) + 1);
    return;
  }
  // atFront puts the entry right after the header, ahead of every existing one.
  const std::size_t offset = atFront || !m_data ? kHeader : field(m_data, 0);
  replaceBytes(offset, 0, name, value);
  setField(m_data, 2, field(m_data, 2) + 1);
}

bool XmlAttributes::remove(std::string_view name) {
  const auto [offset, length] = locate(name);
  if (!length) return false;
  const std::size_t used = field(m_data, 0);
  // The block is not shrunk; the freed bytes stay as capacity.
  std::memmove(m_data + offset, m_data + offset + length, used - offset - length);
  setField(m_data, 0, used - length);
  setField(m_data, 2, field(m_data, 2) - 1);
  return true;
}

void XmlAttributes::reserve(std::size_t bytes) {
  // Any existing capacity already at least this large is left alone; when the block grows, only
  // the used bytes are copied.
  const std::size_t capacity = kHeader + bytes;
  if (m_data && field(m_data, 1) >= capacity) return;
  char* grown = static_cast<char*>(poolAllocate(capacity));
  if (m_data) {
    std::memcpy(grown, m_data, field(m_data, 0));
    poolFree(m_data, field(m_data, 1));
  } else {
    setField(grown, 0, kHeader);
    setField(grown, 2, 0);
  }
  m_data = grown;
  setField(m_data, 1, capacity);
}

void XmlAttributes::clear() {
  if (m_data) {
    setField(m_data, 0, kHeader);
    setField(m_data, 2, 0);
  }
}

bool XmlAttributes::operator==(const XmlAttributes& other) const {
  // The encoding is canonical, so equal lists have equal bytes.
  if (size() != other.size()) return false;
  // A null block and an emptied block compare equal here.
  if (empty()) return true;
  const std::size_t n = static_cast<std::size_t>(entriesEnd() - entries());
  return n == static_cast<std::size_t>(other.entriesEnd() - other.entries()) &&
         std::memcmp(entries(), other.entries(), n) == 0;
}

std::optional<std::string_view> FindAttribute(const XmlAttributes& list, std::string_view name) {
  return list.find(name);
}

bool AttributeEquals(const XmlAttributes& list, std::string_view name,
                     std::optional<std::string_view> value) {
  const auto found = list.find(name);
  if (!found) return false;
  // Without a value, this only tests whether the attribute is present.
  return !value || equalsIgnoringCase(*found, *value);
}

void SetAttribute(XmlAttributes& list, std::string_view name, std::string_view value) {
  list.set(name, value);
}

void AddAttribute(XmlAttributes& list, std::string_view name, std::string_view value,
                  bool atFront) {
  list.add(name, value, atFront);
}

bool RemoveAttribute(XmlAttributes& list, std::string_view name) { return list.remove(name); }

}  // namespace xml
