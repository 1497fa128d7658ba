#pragma once
// Writes a document as text: the declaration line, an optional doctype line, then the element
// tree with two-space indentation and CR LF line ends, appended to a caller-owned string.

#include <string>

#include "xml/xmldocument.h"

namespace xml {

class XmlWriter {
 public:
  explicit XmlWriter(std::string& output) : m_out(output) {}

  // Convert every piece from Windows-1251 to UTF-8 as it is written.
  void setConvert(bool convert) { m_convert = convert; }
  // Break long attribute lists over several lines (after 230 bytes of attributes).
  void setWrapAttributes(bool wrap) { m_wrap = wrap; }

  // The declaration ("utf-8" when document.utf8, else "Windows-1251") and the doctype line.
  bool WriteDeclaration(const XmlDocument& document);
  // One node and its subtree, indented by depth levels.
  bool WriteNode(const XmlDocument& document, const XmlNode& node, unsigned depth);

 private:
  char* room(std::size_t bytes);
  void put(std::string_view piece);
  void putEscaped(std::string_view piece);
  void putRaw(std::string_view piece);
  void indent(std::size_t levels);
  void finish() { m_out.resize(m_length); }

  // Pieces are written past m_length into a string grown ahead of need, and the string is
  // cut to m_length before each public call returns.
  std::string& m_out;
  std::size_t m_length = 0;
  bool m_convert = false;
  bool m_wrap = false;
};

}  // namespace xml
