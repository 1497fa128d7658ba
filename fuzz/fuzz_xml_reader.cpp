// The XML reader on arbitrary bytes, under both encoding assumptions. A failed read must carry
// an error code; a successful one must survive the round trip: what the writer writes from the
// tree, in Windows-1251 and in UTF-8, reads back to an equal tree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "xml/xml.h"

namespace {

// The writer escapes names but the reader does not decode them, an attribute without a name
// cannot be read, and "<script></script>" comes back as the empty element "<script/>": trees
// holding such things cannot come back equal, whatever the writer does.
bool plainName(std::string_view name) { return name.find_first_of("&<>\"") == std::string_view::npos; }

bool writable(const xml::XmlNode& node) {
  if (node.kind() == xml::XmlNodeKind::Element || node.kind() == xml::XmlNodeKind::Script) {
    if (!plainName(node.name())) return false;
    if (node.kind() == xml::XmlNodeKind::Script && node.text().empty()) return false;
    for (const xml::XmlAttribute a : node.attributes()) {
      if (a.name.empty() || !plainName(a.name)) return false;
    }
  }
  for (const xml::XmlNode& child : node.children()) {
    if (!writable(child)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  for (const bool assumeUtf8 : {false, true}) {
    xml::XmlDocument doc;
    if (!xml::Parse(doc, bytes, size, assumeUtf8)) {
      if (doc.error == xml::XmlError::None || doc.line == 0) std::abort();
      continue;
    }
    if (!writable(doc.root)) continue;
    for (const bool utf8 : {false, true}) {
      doc.utf8 = utf8;
      const std::string text = xml::writeToString(doc, utf8);
      xml::XmlDocument back;
      if (!xml::Parse(back, text, true)) std::abort();
      if (!(back.root == doc.root) || back.doctype != doc.doctype || back.utf8 != utf8) std::abort();
    }
  }
  return 0;
}
