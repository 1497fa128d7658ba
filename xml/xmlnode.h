#pragma once
// One node of an XML tree. A node owns its attributes and its children; copies are deep.
//
// Children live in a std::list (XmlNodeList), so iterators and references to children stay valid while
// other children of the same list are inserted or removed; only the removed node's own
// iterator dies. Erase through the iterator the list hands back (it = children.erase(it)) or
// through ChildIterator::removeCurrent(). All strings are Windows-1251 bytes.

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>

#include "xml/poolallocator.h"
#include "xml/xmlattributes.h"

namespace xml {

enum class XmlNodeKind : std::uint16_t {
  Element = 0,
  Declaration = 1,  // only while reading; never kept in a tree
  Doctype = 2,
  Comment = 3,
  CData = 4,
  Script = 5,  // an element named "script" whose content was plain text
};

class XmlNode;
// Use this name rather than spelling out the list type: the allocator is part of it.
using XmlNodeList = std::list<XmlNode, PoolAllocator<XmlNode>>;

class XmlNode {
 public:
  XmlNode() = default;
  explicit XmlNode(std::string_view name, XmlNodeKind kind = XmlNodeKind::Element);
  // Copies, comparisons and destruction walk the subtree without recursing, so a file nested
  // a million levels deep cannot exhaust the stack.
  XmlNode(const XmlNode& other);
  XmlNode(XmlNode&&) noexcept = default;
  XmlNode& operator=(const XmlNode& other);
  XmlNode& operator=(XmlNode&&) noexcept = default;
  ~XmlNode();

  XmlNodeKind kind() const { return m_kind; }
  void setKind(XmlNodeKind kind) { m_kind = kind; }
  // Element name; empty for comments, CDATA and doctype nodes.
  std::string_view name() const { return m_name; }
  void setName(std::string_view name) { m_name.assign(name.data(), name.size()); }
  // Unescaped text: element text, or the body of a comment, CDATA or doctype.
  std::string_view text() const { return m_text; }
  void setText(std::string_view text) { m_text.assign(text.data(), text.size()); }

  XmlAttributes& attributes() { return m_attributes; }
  const XmlAttributes& attributes() const { return m_attributes; }
  XmlNodeList& children() { return m_children; }
  const XmlNodeList& children() const { return m_children; }

  // Name, text, attributes and children emptied; the kind becomes Element.
  void clear();

  // Same kind, name, text, attributes and children, recursively.
  bool operator==(const XmlNode& other) const;

 private:
  friend class XmlReader;
  // Kind, name, text and attributes of other, not its children.
  void copyOwnParts(const XmlNode& other);

  XmlNodeKind m_kind = XmlNodeKind::Element;
  XmlString m_name;
  XmlString m_text;
  XmlAttributes m_attributes;
  XmlNodeList m_children;
};

// First child whose name equals the name (children of every kind), or with no name the first
// child; null if none.
XmlNode* FindChild(XmlNode& parent, std::optional<std::string_view> name = std::nullopt);
const XmlNode* FindChild(const XmlNode& parent, std::optional<std::string_view> name = std::nullopt);
// FindChild, or a new empty Element of that name appended at the end.
XmlNode& FindOrAddChild(XmlNode& parent, std::string_view name);

// RemoveAttribute on the node's own list: the first attribute with that name, if any.
inline bool RemoveAttribute(XmlNode& node, std::string_view name) { return node.attributes().remove(name); }

// Text becomes the number printed with "%u".
void SetTextUnsigned(XmlNode& node, std::uint32_t value);
// Text becomes "%u.%u.%u.%u", most significant byte first.
void SetTextIPv4(XmlNode& node, std::uint32_t address);

}  // namespace xml
