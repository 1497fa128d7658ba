#include "xml/childiterator.h"

namespace xml {

ChildIterator::ChildIterator(XmlNode& parent, std::string_view name)
    : m_list(parent.children()), m_name(name), m_pos(m_list.begin()) {}

XmlNode* ChildIterator::next() {
  // m_pos is the child yielded last, unless the walk has not started or that child was removed,
  // in which case it already points at the next candidate.
  if (m_started && !m_removed && m_pos != m_list.end()) ++m_pos;
  m_started = true;
  m_removed = false;
  for (; m_pos != m_list.end(); ++m_pos) {
    if (m_pos->kind() == XmlNodeKind::Element && m_pos->name() == m_name) {
      ++m_count;
      return &*m_pos;
    }
  }
  return nullptr;
}

void ChildIterator::removeCurrent() {
  if (!m_started || m_removed || m_pos == m_list.end()) return;
  m_pos = m_list.erase(m_pos);
  m_removed = true;
}

}  // namespace xml
