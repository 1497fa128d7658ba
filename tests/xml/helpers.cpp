/*
 * Test helpers for the XML code: text conversion between UTF-8 and CP1251 through iconv, a check
 * of written text by the external xmllint tool, and gtest wrappers that write or parse a document
 * and report failures as non-fatal expectations. writeBoth depends on xmllintComplaint, which runs
 * xmllint only when a version probe succeeded once. PrintTo lets gtest show an XmlNode as written
 * XML in failure messages.
 */
#include "helpers.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace xmltest {
namespace {

std::string convert(std::string_view text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // Four output bytes per input byte plus 16 covers either direction, since a CP1251 byte needs at
  // most three UTF-8 bytes.
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* o = out.data();
  std::size_t outLeft = out.size();
  const std::size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
  EXPECT_NE(rc, static_cast<std::size_t>(-1)) << "iconv could not convert the test text";
  iconv_close(cd);
  // iconv counts outLeft down as it writes, so cutting that many bytes keeps only the converted
  // text.
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::string cp1251(std::string_view utf8Text) { return convert(utf8Text, "CP1251", "UTF-8"); }
std::string utf8(std::string_view cp1251Text) { return convert(cp1251Text, "UTF-8", "CP1251"); }

bool haveXmllint() { return std::system("xmllint --version >/dev/null 2>&1") == 0; }

std::string xmllintComplaint(const std::string& text) {
  // Probed once per process; without xmllint the function returns an empty complaint, so every
  // caller's expectation passes.
  static const bool available = haveXmllint();
  if (!available) return {};
  // mkstemp replaces the X's in place, so path then names the file it created.
  char path[] = "/tmp/zelom-xmllint-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "cannot create a temporary file";
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  std::string complaint = written ? "" : "cannot write a temporary file";
  if (written) {
    const std::string command = std::string("xmllint --noout ") + path + " 2>&1";
    if (std::FILE* p = popen(command.c_str(), "r")) {
      char buffer[512];
      std::string output;
      while (std::fgets(buffer, sizeof buffer, p)) output += buffer;
      const int status = pclose(p);
      // A nonzero or abnormal exit turns xmllint's combined output into the complaint; if popen
      // fails the complaint stays empty.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) complaint = "xmllint: " + output;
    }
  }
  // The temporary file is removed on every path after it was created.
  unlink(path);
  return complaint;
}

// The document is taken by value, so switching utf8 leaves the caller's copy alone; both encodings
// are checked and the non-UTF-8 text is returned.
std::string writeBoth(xml::XmlDocument document, bool wrapAttributes) {
  document.utf8 = false;
  const std::string single = xml::writeToString(document, wrapAttributes);
  EXPECT_EQ(xmllintComplaint(single), "") << single;
  document.utf8 = true;
  const std::string multi = xml::writeToString(document, wrapAttributes);
  EXPECT_EQ(xmllintComplaint(multi), "") << multi;
  return single;
}

xml::XmlDocument parseOrFail(std::string_view text, bool assumeUtf8) {
  xml::XmlDocument doc;
  EXPECT_TRUE(xml::Parse(doc, text, assumeUtf8))
      << "line " << doc.line << " code " << static_cast<int>(doc.error) << " in: " << text;
  return doc;
}

}  // namespace xmltest

namespace xml {

// gtest finds this overload by argument lookup and prints a node, on a new line, as the XML the
// writer produces for it.
void PrintTo(const XmlNode& node, std::ostream* out) {
  std::string text;
  XmlWriter writer(text);
  writer.setConvert(true);
  writer.WriteNode(XmlDocument(), node, 0);
  *out << "\n" << text;
}

}  // namespace xml
