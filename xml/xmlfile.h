#pragma once
// Whole files and strings in one call, for programs that only load and save documents.

#include <string>

#include "xml/xmldocument.h"

namespace xml {

struct XmlLoadStatus {
  // 0, or the errno of opening or reading the file (then line and error mean nothing).
  int systemError = 0;
  // The document's line and error after a failed parse.
  unsigned line = 0;
  XmlError error = XmlError::None;
  bool parsed = false;

  bool ok() const { return systemError == 0 && parsed; }
};

// Reads the whole file and parses it (see Parse for assumeUtf8).
XmlLoadStatus loadFile(XmlDocument& document, const std::string& path, bool assumeUtf8);

// The declaration and the root; UTF-8 with "utf-8" in the declaration when document.utf8,
// else Windows-1251 bytes as they are.
std::string writeToString(const XmlDocument& document, bool wrapAttributes = false);

// writeToString into a file (created or truncated); 0 or an errno.
int saveFile(const XmlDocument& document, const std::string& path, bool wrapAttributes = false);

}  // namespace xml
