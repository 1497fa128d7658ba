#pragma once
// ItemsFile: narrows a configuration to the elements an items file designates before it is
// compared. The items document mirrors the paths to the designated elements and carries their
// key attributes; "@ignore" drops elements, "@use" keeps only the designated ones.

#include "xml/xmldocument.h"

namespace corvid {

class ItemsFile {
 public:
  // The items document stays owned by the caller and is never changed.
  explicit ItemsFile(const xml::XmlDocument& items) : m_items(items) {}

  // Removes what "@ignore" designates ("all" below the top level: every same-named child).
  void ignorePass(xml::XmlDocument& config) const;
  // When "@use" designates at least one element whole, removes every element the pass neither
  // led into nor designated. Always removes its own "@use" marks.
  void usePass(xml::XmlDocument& config) const;

 private:
  const xml::XmlDocument& m_items;
};

}  // namespace corvid
