#include "xml/xmlwriter.h"

#include <vector>

#include "xml/codepage.h"

namespace xml {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// A wrapped attribute list breaks once this many bytes have been written since the last break.
constexpr std::size_t kWrapAfter = 230;

// Bytes that need more than a copy: the four escaped characters, and with conversion every
// byte from 0x80 up.
struct Special {
  bool escaped[256] = {};
  bool converted[256] = {};
  constexpr Special() {
    escaped[static_cast<unsigned char>('&')] = true;
    escaped[static_cast<unsigned char>('<')] = true;
    escaped[static_cast<unsigned char>('>')] = true;
    escaped[static_cast<unsigned char>('"')] = true;
    for (int b = 0x80; b < 256; ++b) {
      converted[b] = true;
    }
    for (int b = 0; b < 256; ++b) {
      converted[b] = converted[b] || escaped[b];
    }
  }
};
constexpr Special kSpecial;

std::string_view entity(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return "&quot;";
  }
}

}  // namespace

void XmlWriter::put(std::string_view piece) {
  if (m_convert) Cp1251ToUtf8(piece, m_out);
  else m_out.append(piece);
}

void XmlWriter::putEscaped(std::string_view piece) {
  // Copies of the text are escaped; the tree keeps its own text unescaped. The apostrophe
  // is left alone: values are always written between double quotes.
  const bool* special = m_convert ? kSpecial.converted : kSpecial.escaped;
  std::size_t run = 0;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const auto b = static_cast<unsigned char>(piece[i]);
    if (!special[b]) continue;
    m_out.append(piece.data() + run, i - run);
    run = i + 1;
    if (kSpecial.escaped[b]) m_out.append(entity(piece[i]));
    else Cp1251ToUtf8(piece.substr(i, 1), m_out);
  }
  m_out.append(piece.data() + run, piece.size() - run);
}

bool XmlWriter::WriteDeclaration(const XmlDocument& document) {
  put("<?xml version=\"1.0\" encoding=\"");
  put(document.utf8 ? "utf-8" : "Windows-1251");
  put("\" ?>\r\n");
  if (!document.doctype.empty()) {
    put("<!");
    put(document.doctype);
    put(">\r\n");
  }
  return true;
}

bool XmlWriter::WriteNode(const XmlDocument& /*document*/, const XmlNode& node, unsigned depth) {
  // Open elements with the next child to write; a loop instead of recursion, so a tree of any
  // depth the reader accepted can be written back.
  struct Open {
    const XmlNode* node;
    XmlNodeList::const_iterator next;
  };
  std::vector<Open> open;
  const unsigned base = depth;

  auto indent = [this](std::size_t levels) { m_out.append(levels * 2, ' '); };
  auto close = [&](const XmlNode& n, std::size_t level, bool withIndent) {
    if (withIndent) indent(level);
    put("</");
    putEscaped(n.name());
    put(">\r\n");
  };
  // Writes one node; true when it has children that must follow before its closing tag.
  auto start = [&](const XmlNode& n, std::size_t level) {
    switch (n.kind()) {
      case XmlNodeKind::Doctype:
        put("<!");
        put(n.text());
        put(">\r\n");
        return false;
      case XmlNodeKind::Comment:
        put("<!--");
        put(n.text());
        put("-->\r\n");
        return false;
      case XmlNodeKind::CData:
        put("<![CDATA[");
        put(n.text());
        put("]]>\r\n");
        return false;
      default:
        break;
    }
    indent(level);
    m_out.push_back('<');
    putEscaped(n.name());
    std::size_t mark = m_out.size();
    bool first = true;
    for (const XmlAttribute a : n.attributes()) {
      if (m_wrap && !first && m_out.size() - mark >= kWrapAfter) {
        m_out.append("\r\n   ");
        mark = m_out.size();
      }
      first = false;
      m_out.push_back(' ');
      putEscaped(a.name);
      m_out.append("=\"");
      putEscaped(a.value);
      m_out.push_back('"');
    }
    if (n.children().empty()) {
      if (n.text().empty()) {
        m_out.append("/>\r\n");
        return false;
      }
      m_out.push_back('>');
      if (n.kind() == XmlNodeKind::Script) put(n.text());
      else putEscaped(n.text());
      close(n, level, false);
      return false;
    }
    m_out.append(">\r\n");
    return true;
  };

  if (start(node, base)) open.push_back({&node, node.children().begin()});
  while (!open.empty()) {
    Open& top = open.back();
    const std::size_t level = base + open.size();
    if (top.next == top.node->children().end()) {
      close(*top.node, level - 1, true);
      open.pop_back();
      continue;
    }
    const XmlNode& child = *top.next++;
    if (start(child, level)) open.push_back({&child, child.children().begin()});
  }
  return true;
}

}  // namespace xml
