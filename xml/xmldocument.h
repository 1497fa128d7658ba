#pragma once
// A whole XML document: the root element, the file's encoding flag, a top-level doctype, and
// where and why the last read failed.

#include <string>

#include "xml/xmlnode.h"

namespace xml {

// The reader's error codes, shown to the user as numbers ("Строка %u, код %u"); 13 is unused.
enum class XmlError : int {
  None = 0,
  SecondDoctype = 1,        // a second doctype construct at the top level
  NoRoot = 2,               // the text ends before any root element
  Structure = 3,            // any other structural error; every top-level failure
  CloseMismatch = 4,        // a closing tag whose name differs from the open element's
  CloseAndEmpty = 5,        // "</" and "/>" in one tag
  TextBeforeChild = 6,      // text followed by a child element; a note, not a failure
  BadName = 7,              // a tag name is missing or not valid UTF-8 in a UTF-8 file
  JunkInClosingTag = 8,     // bytes after the name of a closing tag
  UnclosedDeclaration = 9,  // "<?xml" without "?>"
  UnclosedCData = 10,       // "<![CDATA[" without "]]>"
  UnclosedComment = 11,     // "<!--" without "-->"
  UnclosedDoctype = 12,     // "<!" without ">"
  BadAttributeValue = 14,   // not quoted, not closed, or not valid UTF-8 in a UTF-8 file
};

class XmlDocument {
 public:
  // Empties root, doctype, clears utf8, line 1, no error. Parse does this first.
  void reset();

  XmlNode root;
  // The file is (or is to be written) in UTF-8: set by the reader, chosen before writing.
  bool utf8 = false;
  // Body of the top-level "<!...>" construct, empty if none.
  std::string doctype;
  // Where the last read stopped (1-based, counting line feeds) and why.
  unsigned line = 1;
  XmlError error = XmlError::None;
};

}  // namespace xml
