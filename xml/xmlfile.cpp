/*
 * Loads and saves whole documents: loadFile reads every byte of a file, parses them and copies the
 * document's line and error into its status; saveFile writes out the declaration and root tree
 * built by writeToString.
 */
#include "xml/xmlfile.h"

#include <cerrno>
#include <cstdio>

#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"

namespace xml {
namespace {

int readWhole(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return errno;
  out.clear();
  char buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    out.append(buffer, n);
    // A short read means end of file or an error, which ferror below tells apart.
    if (n < sizeof buffer) break;
  }
  // ferror may leave errno at zero, so EIO keeps a failed read nonzero.
  const int error = std::ferror(f) ? (errno ? errno : EIO) : 0;
  std::fclose(f);
  return error;
}

}  // namespace

XmlLoadStatus loadFile(XmlDocument& document, const std::string& path, bool assumeUtf8) {
  XmlLoadStatus status;
  std::string bytes;
  status.systemError = readWhole(path, bytes);
  // An unreadable file leaves the document untouched.
  if (status.systemError != 0) return status;
  status.parsed = Parse(document, bytes, assumeUtf8);
  status.line = document.line;
  status.error = document.error;
  return status;
}

std::string writeToString(const XmlDocument& document, bool wrapAttributes) {
  std::string out;
  XmlWriter writer(out);
  writer.setConvert(document.utf8);
  writer.setWrapAttributes(wrapAttributes);
  writer.WriteDeclaration(document);
  writer.WriteNode(document, document.root, 0);
  return out;
}

int saveFile(const XmlDocument& document, const std::string& path, bool wrapAttributes) {
  const std::string text = writeToString(document, wrapAttributes);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return errno;
  int error = 0;
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) error = errno ? errno : EIO;
  // A close failure counts only if the write succeeded, so the first errno wins.
  if (std::fclose(f) != 0 && error == 0) error = errno ? errno : EIO;
  return error;
}

}  // namespace xml
