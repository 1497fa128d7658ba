#include "xml/xmlwriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "xml/codepage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xml {
namespace {

// A wrapped attribute list breaks once this many bytes have been written since the last break.
constexpr std::size_t kWrapAfter = 230;
// The longest form one byte can take: "&quot;".
constexpr std::size_t kMaxExpansion = 6;
// room() leaves this much more than asked: translate() stores sixteen bytes at a time.
constexpr std::size_t kSlack = 16;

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

// Writes piece through the table at o, which has room for kMaxExpansion bytes per byte plus
// one Replacement; returns the end.
inline char* translateBytes(const Table& table, const char* p, const char* end, char* o) {
  // Without branches on the byte: text that needs converting mixes one- and two-byte forms
  // in no pattern a branch predictor could learn.
  for (; p < end; ++p) {
    const Replacement& r = table.replacement[static_cast<unsigned char>(*p)];
    std::memcpy(o, &r, sizeof(Replacement));
    o += r.length;
  }
  return o;
}

#if defined(__SSE2__)
// The size < 16 bytes at p in the low bytes of a vector, zeros above; reads nothing outside
// [p, p + size).
inline __m128i loadShort(const char* p, std::size_t size) {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  if (size >= 8) {
    std::memcpy(&low, p, 8);
    if (size > 8) {
      std::memcpy(&high, p + size - 8, 8);
      high >>= 8 * (16 - size);
    }
  } else if (size >= 4) {
    std::uint32_t first, last;  // overlapping halves; the shared bytes are equal in both
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + size - 4, 4);
    low = first | std::uint64_t(last) << (8 * (size - 4));
  } else if (size > 0) {
    const auto byte = [&](std::size_t i) { return std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i); };
    low = byte(0) | byte(size / 2) | byte(size - 1);
  }
  return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// Bit i set when byte i of v needs more than a copy: one of & < > " when escaping, a byte of
// 0x80 or more when converting.
template <bool Escape, bool Convert>
inline unsigned specialBytes(__m128i v) {
  unsigned found = Convert ? static_cast<unsigned>(_mm_movemask_epi8(v)) : 0;
  if (Escape) {
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
    found |= static_cast<unsigned>(_mm_movemask_epi8(hits));
  }
  return found;
}

// As translateBytes, sixteen bytes at a time: most names and values need nothing but a copy.
// Writes up to sixteen bytes past the end it returns, so o needs that much more room.
template <bool Escape, bool Convert>
inline char* translate(const Table& table, std::string_view piece, char* o) {
  const char* p = piece.data();
  const char* const end = p + piece.size();
  while (p < end) {
    const auto left = static_cast<std::size_t>(end - p);
    const __m128i v = left >= 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)) : loadShort(p, left);
    unsigned found = specialBytes<Escape, Convert>(v);
    if (left < 16) found &= (1u << left) - 1;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
    if (!found) {
      const std::size_t step = left < 16 ? left : 16;
      p += step;
      o += step;
      continue;
    }
    const auto plain = static_cast<unsigned>(__builtin_ctz(found));
    p += plain;
    o += plain;
    // Text with bytes to convert usually has more of them: the rest goes byte by byte.
    if (Convert) return translateBytes(table, p, end, o);
    o = translateBytes(table, p, p + 1, o);
    ++p;
  }
  return o;
}
#else
template <bool Escape, bool Convert>
inline char* translate(const Table& table, std::string_view piece, char* o) {
  return translateBytes(table, piece.data(), piece.data() + piece.size(), o);
}
#endif

template <bool Convert>
inline char* escape(std::string_view piece, char* o) {
  return translate<true, Convert>(Convert ? kEscapeConvert : kEscape, piece, o);
}

template <bool Convert>
inline char* copy(std::string_view piece, char* o) {
  if (Convert) return translate<false, true>(kConvert, piece, o);
  std::memcpy(o, piece.data(), piece.size());
  return o + piece.size();
}

template <std::size_t N>
inline char* literal(char* o, const char (&text)[N]) {
  std::memcpy(o, text, N - 1);
  return o + N - 1;
}

constexpr std::size_t kFirstPiece = 16 * 1024;
constexpr std::size_t kLargestPiece = 1024 * 1024;

}  // namespace

XmlWriter::XmlWriter(std::string& output) : m_out(output) {}

char* XmlWriter::room(std::size_t bytes) {
  bytes += kSlack;
  if (m_capacity - m_length < bytes) {
    if (m_length > 0) m_full.push_back({std::move(m_buffer), m_length});
    // Each piece twice the last, up to a limit: small documents take little memory, large
    // ones few pieces.
    m_capacity = std::max(bytes, std::clamp(m_capacity * 2, kFirstPiece, kLargestPiece));
    m_buffer.reset(new char[m_capacity]);
    m_length = 0;
  }
  return m_buffer.get() + m_length;
}

void XmlWriter::flush() {
  // One allocation of the output for all pieces: appending piece by piece would copy the
  // output over again each time it grew.
  std::size_t total = m_length;
  for (const Piece& piece : m_full) total += piece.length;
  m_out.reserve(m_out.size() + total);
  for (const Piece& piece : m_full) m_out.append(piece.bytes.get(), piece.length);
  m_out.append(m_buffer.get(), m_length);
  m_full.clear();
  m_length = 0;
}

void XmlWriter::done(char* end) { m_length = static_cast<std::size_t>(end - m_buffer.get()); }

void XmlWriter::put(std::string_view piece) {
  char* o = room(piece.size() * kMaxExpansion + sizeof(Replacement));
  done(m_convert ? copy<true>(piece, o) : copy<false>(piece, o));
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
  if (m_convert) writeTree<true>(node, depth);
  else writeTree<false>(node, depth);
  flush();
  return true;
}

// Compiled once for each encoding, so that escaping and converting inline into the loop.
template <bool Convert>
void XmlWriter::writeTree(const XmlNode& node, unsigned depth) {
  auto close = [&](char* o, const XmlNode& n) {
    o = literal(o, "</");
    o = escape<Convert>(n.name(), o);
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
    o = escape<Convert>(n.name(), o);
    const char* mark = o;
    bool first = true;
    for (const XmlAttribute a : n.attributes()) {
      if (m_wrap && !first && static_cast<std::size_t>(o - mark) >= kWrapAfter) {
        o = literal(o, "\r\n   ");
        mark = o;
      }
      first = false;
      *o++ = ' ';
      o = escape<Convert>(a.name, o);
      *o++ = '=';
      *o++ = '"';
      o = escape<Convert>(a.value, o);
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
    o = n.kind() == XmlNodeKind::Script ? copy<Convert>(n.text(), o) : escape<Convert>(n.text(), o);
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
}

}  // namespace xml
