/*
 * Returns a document to the empty state that Parse starts from.
 */
#include "xml/xmldocument.h"

namespace xml {

void XmlDocument::reset() {
  root.clear();
  utf8 = false;
  doctype.clear();
  line = 1;
  error = XmlError::None;
}

}  // namespace xml
