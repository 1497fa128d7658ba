#include "xml/xmlwriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "xml/codepage.h"

namespace xml {
namespace {

// A wrapped attribute list breaks once this many bytes have been written since the last break.
constexpr std::size_t kWrapAfter = 230;
// The longest form one byte can take: "&quot;".
constexpr std::size_t kMaxExpansion = 6;

// What each byte becomes, padded to eight bytes so that it can be copied in one move, and
// whether it stays as it is.
struct Replacement {
  char bytes[7];
  unsigned char length;
};
struct Table {
  Replacement replacement[256];
  bool plain[256];
};

Table makeTable(bool escape, bool convert) {
  Table t{};
  for (unsigned b = 0; b < 256; ++b) {
    Replacement& r = t.replacement[b];
    std::string_view entity;
    if (escape) {
      // The apostrophe stays: values are always written between double quotes.
      switch (b) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: break;
      }
    }
    if (!entity.empty()) {
      std::memcpy(r.bytes, entity.data(), entity.size());
      r.length = static_cast<unsigned char>(entity.size());
    } else if (convert && b >= 0x80) {
      const Utf8Bytes u = Cp1251ToUtf8(static_cast<unsigned char>(b));
      std::memcpy(r.bytes, u.bytes, u.length);
      r.length = u.length;
    } else {
      r.bytes[0] = static_cast<char>(b);
      r.length = 1;
      t.plain[b] = true;
    }
  }
  return t;
}

const Table kEscape = makeTable(true, false);
const Table kEscapeConvert = makeTable(true, true);
const Table kConvert = makeTable(false, true);

// translate() moves the short rest of a piece as one word, lowest address in the lowest byte.
static_assert(std::endian::native == std::endian::little, "the writer assumes a little-endian machine");

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Non-zero when one of the eight bytes of word equals c (exact, no false alarms).
constexpr std::uint64_t hasByte(std::uint64_t word, unsigned char c) {
  const std::uint64_t x = word ^ (kOnes * c);
  return (x - kOnes) & ~x & kHighs;
}

// Writes piece through the table at o, which has room for kMaxExpansion bytes per byte plus
// one Replacement; returns the end. Eight bytes that need nothing go in one move: names and
// values are mostly such runs.
template <bool Escape, bool Convert>
inline char* translate(const Table& table, std::string_view piece, char* o) {
  const char* p = piece.data();
  const char* const end = p + piece.size();
  auto special = [](std::uint64_t word) {
    std::uint64_t found = Convert ? word & kHighs : 0;
    if (Escape) found |= hasByte(word, '&') | hasByte(word, '<') | hasByte(word, '>') | hasByte(word, '"');
    return found;
  };
  while (p < end) {
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (special(word)) break;
      std::memcpy(o, p, 8);
      p += 8;
      o += 8;
    }
    if (p == end) break;
    if (end - p < 8) {
      // The short rest (most names and values are shorter than eight bytes) in one test; the
      // zero bytes that fill the word are never special.
      const auto rest = static_cast<std::size_t>(end - p);
      std::uint64_t word = 0;
      if (piece.size() >= 8) {
        std::memcpy(&word, end - 8, 8);  // little-endian: the rest is in the top bytes
        word >>= 8 * (8 - rest);
      } else {
        for (std::size_t i = 0; i < rest; ++i) word |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
      }
      if (!special(word)) {
        std::memcpy(o, &word, 8);  // the room reserved always holds eight more bytes
        return o + rest;
      }
    }
    for (const char* stop = end - p > 8 ? p + 8 : end; p < stop; ++p) {
      const auto b = static_cast<unsigned char>(*p);
      if (table.plain[b]) {
        *o++ = *p;
        continue;
      }
      std::memcpy(o, &table.replacement[b], sizeof(Replacement));
      o += table.replacement[b].length;
    }
  }
  return o;
}

char* escape(bool convert, std::string_view piece, char* o) {
  return convert ? translate<true, true>(kEscapeConvert, piece, o)
                 : translate<true, false>(kEscape, piece, o);
}

char* copy(bool convert, std::string_view piece, char* o) {
  if (convert) return translate<false, true>(kConvert, piece, o);
  std::memcpy(o, piece.data(), piece.size());
  return o + piece.size();
}

template <std::size_t N>
inline char* literal(char* o, const char (&text)[N]) {
  std::memcpy(o, text, N - 1);
  return o + N - 1;
}

constexpr std::size_t kBufferSize = 16 * 1024;

}  // namespace

XmlWriter::XmlWriter(std::string& output) : m_out(output), m_buffer(kBufferSize) {}

char* XmlWriter::room(std::size_t bytes) {
  if (m_buffer.size() - m_length < bytes) {
    flush();
    if (m_buffer.size() < bytes) m_buffer.resize(bytes);
  }
  return m_buffer.data() + m_length;
}

void XmlWriter::flush() {
  m_out.append(m_buffer.data(), m_length);
  m_length = 0;
}

void XmlWriter::done(char* end) { m_length = static_cast<std::size_t>(end - m_buffer.data()); }

void XmlWriter::put(std::string_view piece) {
  done(copy(m_convert, piece, room(piece.size() * kMaxExpansion + sizeof(Replacement))));
}

bool XmlWriter::WriteDeclaration(const XmlDocument& document) {
  char* o = room(64);
  o = literal(o, "<?xml version=\"1.0\" encoding=\"");
  o = document.utf8 ? literal(o, "utf-8") : literal(o, "Windows-1251");
  done(literal(o, "\" ?>\r\n"));
  if (!document.doctype.empty()) {
    done(literal(room(2), "<!"));
    put(document.doctype);
    done(literal(room(3), ">\r\n"));
  }
  flush();
  return true;
}

bool XmlWriter::WriteNode(const XmlDocument& /*document*/, const XmlNode& node, unsigned depth) {
  const bool convert = m_convert;
  auto close = [&](char* o, const XmlNode& n) {
    o = literal(o, "</");
    o = escape(convert, n.name(), o);
    return literal(o, ">\r\n");
  };
  // Writes one node; true when it has children that must follow before its closing tag.
  auto start = [&](const XmlNode& n, std::size_t level) {
    switch (n.kind()) {
      case XmlNodeKind::Doctype:
        done(literal(room(2), "<!"));
        put(n.text());
        done(literal(room(3), ">\r\n"));
        return false;
      case XmlNodeKind::Comment:
        done(literal(room(4), "<!--"));
        put(n.text());
        done(literal(room(5), "-->\r\n"));
        return false;
      case XmlNodeKind::CData:
        done(literal(room(9), "<![CDATA["));
        put(n.text());
        done(literal(room(5), "]]>\r\n"));
        return false;
      default:
        break;
    }
    // One reservation for the whole element line: every byte can grow to kMaxExpansion.
    std::size_t bound = level * 2 + (2 * n.name().size() + n.text().size()) * kMaxExpansion + 32;
    bound += n.attributes().byteSize() * kMaxExpansion + n.attributes().size() * 16;
    char* o = room(bound);
    std::memset(o, ' ', level * 2);
    o += level * 2;
    *o++ = '<';
    o = escape(convert, n.name(), o);
    const char* mark = o;
    bool first = true;
    for (const XmlAttribute a : n.attributes()) {
      if (m_wrap && !first && static_cast<std::size_t>(o - mark) >= kWrapAfter) {
        o = literal(o, "\r\n   ");
        mark = o;
      }
      first = false;
      *o++ = ' ';
      o = escape(convert, a.name, o);
      *o++ = '=';
      *o++ = '"';
      o = escape(convert, a.value, o);
      *o++ = '"';
    }
    if (!n.children().empty()) {
      done(literal(o, ">\r\n"));
      return true;
    }
    if (n.text().empty()) {
      done(literal(o, "/>\r\n"));
      return false;
    }
    *o++ = '>';
    o = n.kind() == XmlNodeKind::Script ? copy(convert, n.text(), o) : escape(convert, n.text(), o);
    done(close(o, n));
    return false;
  };

  // Open elements with the next child to write: a loop instead of recursion, so a tree of any
  // depth the reader accepted can be written back.
  struct Open {
    const XmlNode* node;
    XmlNodeList::const_iterator next;
  };
  std::vector<Open> open;
  if (start(node, depth)) open.push_back({&node, node.children().begin()});
  while (!open.empty()) {
    Open& top = open.back();
    const std::size_t level = depth + open.size();
    if (top.next == top.node->children().end()) {
      const std::size_t indent = (level - 1) * 2;
      char* o = room(indent + top.node->name().size() * kMaxExpansion + 16);
      std::memset(o, ' ', indent);
      done(close(o + indent, *top.node));
      open.pop_back();
      continue;
    }
    const XmlNode& child = *top.next++;
    if (start(child, level)) open.push_back({&child, child.children().begin()});
  }
  flush();
  return true;
}

}  // namespace xml
