#pragma once
// The reserved attributes that steer the difference tool and the marks it writes in "@CMP".
// Every attribute whose name begins with "@" belongs to the tool, not to the configuration.

#include <string_view>

#include "xml/xmlnode.h"

namespace corvid {

inline constexpr std::string_view kAttrCompare = "@CMP";
inline constexpr std::string_view kAttrAdd = "@ADD";
// Never in a file: a level's pairings are kept beside the tree (ChildIndex), and a stale
// "@check" read from a file is dropped on load.
inline constexpr std::string_view kAttrCheck = "@check";
inline constexpr std::string_view kAttrIgnore = "@ignore";
inline constexpr std::string_view kAttrUse = "@use";

// CompareMark vocabulary. "=" and "*=" live only while a difference is being created.
namespace mark {
inline constexpr std::string_view kRemoved = "-";
inline constexpr std::string_view kAdded = "+";
inline constexpr std::string_view kChanged = "*";
inline constexpr std::string_view kChangedAttributes = "*+";
inline constexpr std::string_view kEqual = "=";
inline constexpr std::string_view kChangedEqualList = "*=";
inline constexpr std::string_view kEqualDown = "=$";
inline constexpr std::string_view kChangedDown = "*$";
inline constexpr std::string_view kEqualWhole = "=#";
inline constexpr std::string_view kChangedWhole = "*#";
inline constexpr std::string_view kSetAttributes = "@";
inline constexpr std::string_view kSetAttributesLoose = "@@";
inline constexpr std::string_view kVersion = "vers";
}  // namespace mark

inline bool isReservedName(std::string_view name) { return !name.empty() && name[0] == '@'; }

inline bool isElement(const xml::XmlNode& node) {
  return node.kind() == xml::XmlNodeKind::Element || node.kind() == xml::XmlNodeKind::Script;
}

// Removes every attribute the tool itself puts in ("@CMP", "@ADD", "@check", "@ignore",
// "@use") from the node and its whole subtree; used on everything copied into a result.
void stripReserved(xml::XmlNode& node);
xml::XmlAttributes withoutToolAttributes(const xml::XmlAttributes& attributes);

// ASCII-only case folding, as the C library does in the default locale: Cyrillic letters in
// Windows-1251 never fold.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace corvid
