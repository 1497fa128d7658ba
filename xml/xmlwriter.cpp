#include "xml/xmlwriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "xml/codepage.h"

namespace xml {
namespace {

// A wrapped attribute list breaks once this many bytes have been written since the last break.
constexpr std::size_t kWrapAfter = 230;
// The longest form one byte can take: "&quot;".
constexpr std::size_t kMaxExpansion = 6;

// What each byte becomes, padded to eight bytes so that it can be copied in one move.
struct Replacement {
  char bytes[7];
  unsigned char length;
};
using Table = std::array<Replacement, 256>;

Table makeTable(bool escape, bool convert) {
  Table t{};
  for (unsigned b = 0; b < 256; ++b) {
    Replacement& r = t[b];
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
    }
  }
  return t;
}

const Table kEscape = makeTable(true, false);
const Table kEscapeConvert = makeTable(true, true);
const Table kConvert = makeTable(false, true);

// Runs of bytes that stay as they are go by memcpy; text in Windows-1251 is mostly such runs.
char* translate(const Table& table, std::string_view piece, char* o) {
  const char* p = piece.data();
  const char* const end = p + piece.size();
  while (p < end) {
    const char* run = p;
    while (p < end && table[static_cast<unsigned char>(*p)].length == 1 &&
           table[static_cast<unsigned char>(*p)].bytes[0] == *p)
      ++p;
    std::memcpy(o, run, static_cast<std::size_t>(p - run));
    o += p - run;
    for (; p < end; ++p) {
      const Replacement& r = table[static_cast<unsigned char>(*p)];
      if (r.length == 1 && r.bytes[0] == *p) break;
      std::memcpy(o, &r, sizeof r);
      o += r.length;
    }
  }
  return o;
}

constexpr std::size_t kBufferSize = 64 * 1024;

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

void XmlWriter::putRaw(std::string_view piece) {
  std::memcpy(room(piece.size()), piece.data(), piece.size());
  m_length += piece.size();
}

void XmlWriter::put(std::string_view piece) {
  if (!m_convert) {
    putRaw(piece);
    return;
  }
  char* o = room(piece.size() * 3 + sizeof(Replacement));
  m_length = static_cast<std::size_t>(translate(kConvert, piece, o) - m_buffer.data());
}

void XmlWriter::putEscaped(std::string_view piece) {
  // Copies of the text are escaped; the tree keeps its own text unescaped.
  char* o = room(piece.size() * kMaxExpansion + sizeof(Replacement));
  o = translate(m_convert ? kEscapeConvert : kEscape, piece, o);
  m_length = static_cast<std::size_t>(o - m_buffer.data());
}

void XmlWriter::indent(std::size_t levels) {
  std::memset(room(levels * 2), ' ', levels * 2);
  m_length += levels * 2;
}

bool XmlWriter::WriteDeclaration(const XmlDocument& document) {
  putRaw("<?xml version=\"1.0\" encoding=\"");
  putRaw(document.utf8 ? "utf-8" : "Windows-1251");
  putRaw("\" ?>\r\n");
  if (!document.doctype.empty()) {
    putRaw("<!");
    put(document.doctype);
    putRaw(">\r\n");
  }
  flush();
  return true;
}

bool XmlWriter::WriteNode(const XmlDocument& /*document*/, const XmlNode& node, unsigned depth) {

  auto close = [&](const XmlNode& n) {
    putRaw("</");
    putEscaped(n.name());
    putRaw(">\r\n");
  };
  // Writes one node; true when it has children that must follow before its closing tag.
  auto start = [&](const XmlNode& n, std::size_t level) {
    switch (n.kind()) {
      case XmlNodeKind::Doctype:
        putRaw("<!");
        put(n.text());
        putRaw(">\r\n");
        return false;
      case XmlNodeKind::Comment:
        putRaw("<!--");
        put(n.text());
        putRaw("-->\r\n");
        return false;
      case XmlNodeKind::CData:
        putRaw("<![CDATA[");
        put(n.text());
        putRaw("]]>\r\n");
        return false;
      default:
        break;
    }
    indent(level);
    putRaw("<");
    putEscaped(n.name());
    std::size_t mark = m_length;
    bool first = true;
    for (const XmlAttribute a : n.attributes()) {
      if (m_wrap && !first && m_length - mark >= kWrapAfter) {
        putRaw("\r\n   ");
        mark = m_length;
      }
      first = false;
      putRaw(" ");
      putEscaped(a.name);
      putRaw("=\"");
      putEscaped(a.value);
      putRaw("\"");
    }
    if (n.children().empty()) {
      if (n.text().empty()) {
        putRaw("/>\r\n");
        return false;
      }
      putRaw(">");
      if (n.kind() == XmlNodeKind::Script) put(n.text());
      else putEscaped(n.text());
      close(n);
      return false;
    }
    putRaw(">\r\n");
    return true;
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
      indent(level - 1);
      close(*top.node);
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
