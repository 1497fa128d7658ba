#pragma once
// Walks the Element children of one node that carry a given name, in order, counting them.
//
// The walk stays valid while other children of the same list are inserted or removed (the list
// is a std::list). To remove the child just yielded, call removeCurrent(); erasing it behind the
// iterator's back and then calling next() is an error, as with any std::list iterator.

#include <string_view>

#include "xml/xmlnode.h"

namespace xml {

class ChildIterator {
 public:
  explicit ChildIterator(XmlNode& parent, std::string_view name = "Item");

  // The next matching child, or null when the walk is over.
  XmlNode* next();
  // How many children next() has yielded so far (1 after the first).
  unsigned count() const { return m_count; }
  // Removes the child next() returned last; the walk goes on with the child after it.
  void removeCurrent();

 private:
  XmlNodeList& m_list;
  std::string_view m_name;
  XmlNodeList::iterator m_pos;
  bool m_started = false;
  bool m_removed = false;
  unsigned m_count = 0;
};

}  // namespace xml
