#pragma once
// Writes a document as text: the declaration line, an optional doctype line, then the element
// tree with two-space indentation and CR LF line ends, appended to a caller-owned string.

#include <memory>
#include <string>
#include <vector>

#include "xml/xmldocument.h"

namespace xml {

class XmlWriter {
 public:
  explicit XmlWriter(std::string& output);

  // Convert every piece from Windows-1251 to UTF-8 as it is written.
  void setConvert(bool convert) { m_convert = convert; }
  // Break long attribute lists over several lines (after 230 bytes of attributes).
  void setWrapAttributes(bool wrap) { m_wrap = wrap; }

  // The declaration ("utf-8" when document.utf8, else "Windows-1251") and the doctype line.
  bool WriteDeclaration(const XmlDocument& document);
  // One node and its subtree, indented by depth levels.
  bool WriteNode(const XmlDocument& document, const XmlNode& node, unsigned depth);

 private:
  // Room for that many bytes at the end of the buffer; done() takes the end of what was written.
  char* room(std::size_t bytes);
  void done(char* end);
  // A piece, converted when converting, not escaped.
  void put(std::string_view piece);
  template <bool Convert>
  void writeTree(const XmlNode& node, unsigned depth);
  void flush();

  // Text is gathered in pieces (m_buffer the one being filled, m_full those before it) that
  // are appended to the output before each public call returns.
  struct Piece {
    std::unique_ptr<char[]> bytes;
    std::size_t length;
  };
  std::string& m_out;
  std::vector<Piece> m_full;
  std::unique_ptr<char[]> m_buffer;
  std::size_t m_capacity = 0;
  std::size_t m_length = 0;
  bool m_convert = false;
  bool m_wrap = false;
};

}  // namespace xml
