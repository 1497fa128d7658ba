#pragma once
// Shared pieces of the XML tests: text in Windows-1251 made by the C library's iconv (not by
// the code under test), and xmllint as an outside judge of what the writer produces.

#include <ostream>
#include <string>
#include <string_view>

#include "xml/xml.h"

namespace xmltest {

// Windows-1251 bytes of a UTF-8 literal, through iconv.
std::string cp1251(std::string_view utf8);
// UTF-8 of Windows-1251 bytes, through iconv.
std::string utf8(std::string_view cp1251Text);

bool haveXmllint();
// Empty when xmllint accepts the text (or is not installed), else its complaint.
std::string xmllintComplaint(const std::string& text);

// Writes the document in Windows-1251 and in UTF-8 (declaration and conversion together),
// checks both with xmllint, and returns the Windows-1251 text.
std::string writeBoth(xml::XmlDocument document, bool wrapAttributes = false);

// Parses, failing the test on error.
xml::XmlDocument parseOrFail(std::string_view text, bool assumeUtf8);

}  // namespace xmltest

namespace xml {
// Failed comparisons of trees show the subtree as UTF-8 XML.
void PrintTo(const XmlNode& node, std::ostream* out);
}  // namespace xml
