#pragma once
// Reads XML bytes into a document. The input is a buffer with a length and nothing outside it
// is ever read; the text ends at the buffer's end or at its first NUL byte, whichever comes
// first. On failure Parse returns false with the document's line and error saying where and
// why; the tree keeps what was read up to that point.

#include <cstddef>
#include <string_view>

#include "xml/xmldocument.h"

namespace xml {

// assumeUtf8: treat the text as UTF-8 unless a declaration names another encoding (a byte-order
// mark also turns UTF-8 on). Text read from UTF-8 is converted to Windows-1251.
bool Parse(XmlDocument& document, const char* data, std::size_t size, bool assumeUtf8);
inline bool Parse(XmlDocument& document, std::string_view text, bool assumeUtf8) {
  return Parse(document, text.data(), text.size(), assumeUtf8);
}

}  // namespace xml
