#include "xml/xmlnode.h"

#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

namespace xml {

XmlNode::XmlNode(std::string_view name, XmlNodeKind kind)
    : m_kind(kind), m_name(name.data(), name.size()) {}

void XmlNode::copyOwnParts(const XmlNode& other) {
  m_kind = other.m_kind;
  m_name = other.m_name;
  m_text = other.m_text;
  m_attributes = other.m_attributes;
}

XmlNode::XmlNode(const XmlNode& other) {
  copyOwnParts(other);
  // Pairs of a copy and its original whose children are still to be copied.
  std::vector<std::pair<XmlNode*, const XmlNode*>> pending{{this, &other}};
  while (!pending.empty()) {
    const auto [to, from] = pending.back();
    pending.pop_back();
    for (const XmlNode& child : from->m_children) {
      XmlNode& copy = to->m_children.emplace_back();
      copy.copyOwnParts(child);
      if (!child.m_children.empty()) pending.emplace_back(&copy, &child);
    }
  }
}

XmlNode& XmlNode::operator=(const XmlNode& other) {
  // Through a copy: other may lie inside this node's own subtree.
  if (this != &other) *this = XmlNode(other);
  return *this;
}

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
  std::vector<std::pair<const XmlNode*, const XmlNode*>> pending{{this, &other}};
  while (!pending.empty()) {
    const auto [a, b] = pending.back();
    pending.pop_back();
    if (a->m_kind != b->m_kind || a->m_name != b->m_name || a->m_text != b->m_text ||
        a->m_attributes != b->m_attributes || a->m_children.size() != b->m_children.size())
      return false;
    for (auto i = a->m_children.begin(), j = b->m_children.begin(); i != a->m_children.end(); ++i, ++j)
      pending.emplace_back(&*i, &*j);
  }
  return true;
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
