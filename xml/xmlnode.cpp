#include "xml/xmlnode.h"

#include <cstdio>
#include <iterator>

namespace xml {

XmlNode::XmlNode(std::string_view name, XmlNodeKind kind)
    : m_kind(kind), m_name(name.data(), name.size()) {}

XmlNode::~XmlNode() {
  if (m_children.empty()) return;
  // Flatten the subtree into one list and free it front to back, so every node dies childless.
  // Children go right after their parent: blocks are freed in the order the reader made them,
  // which keeps the next tree built from the pool in address order.
  XmlNodeList pending;
  pending.splice(pending.end(), m_children);
  while (!pending.empty()) {
    pending.splice(std::next(pending.begin()), pending.front().m_children);
    pending.pop_front();
  }
}

void XmlNode::clear() {
  m_kind = XmlNodeKind::Element;
  m_name.clear();
  m_text.clear();
  m_attributes.clear();
  if (m_children.empty()) return;
  XmlNodeList old;
  old.swap(m_children);
}

bool XmlNode::operator==(const XmlNode& other) const {
  return m_kind == other.m_kind && m_name == other.m_name && m_text == other.m_text &&
         m_attributes == other.m_attributes && m_children == other.m_children;
}

XmlNode* FindChild(XmlNode& parent, std::optional<std::string_view> name) {
  for (XmlNode& child : parent.children()) {
    if (!name || child.name() == *name) return &child;
  }
  return nullptr;
}

const XmlNode* FindChild(const XmlNode& parent, std::optional<std::string_view> name) {
  return FindChild(const_cast<XmlNode&>(parent), name);
}

XmlNode& FindOrAddChild(XmlNode& parent, std::string_view name) {
  if (XmlNode* found = FindChild(parent, name)) return *found;
  return parent.children().emplace_back(name);
}

void SetTextUnsigned(XmlNode& node, std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(value));
  node.setText(buffer);
}

void SetTextIPv4(XmlNode& node, std::uint32_t address) {
  char buffer[20];
  std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", static_cast<unsigned>(address >> 24),
                static_cast<unsigned>((address >> 16) & 0xFF),
                static_cast<unsigned>((address >> 8) & 0xFF), static_cast<unsigned>(address & 0xFF));
  node.setText(buffer);
}

}  // namespace xml
