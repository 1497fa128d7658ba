#pragma once
// Runs work on a thread whose stack fits a tree of a given depth. Creation and application
// walk both trees recursively, level by level, and a document may nest as deep as the reader
// accepts (bounded only by memory), far beyond what a default 8 MB stack holds.

#include <cstddef>
#include <functional>

#include "xml/xmlnode.h"

namespace corvid {

// Deepest nesting below the node (0 for a childless node), without recursion.
std::size_t treeDepth(const xml::XmlNode& node);

// Runs work on the calling thread when depth is small, else on a thread with a stack of
// about a kilobyte per level (reserved lazily, not committed) and waits for it.
void runForDepth(std::size_t depth, const std::function<void()>& work);

}  // namespace corvid
