/*
 * Each pass walks the items tree and the configuration side by side, pairs every items element
 * with its configuration counterpart by key, and writes a mark attribute on the paired element:
 * "*" on the elements the pass leads through, and a removal or keep mark on the designated ones. A
 * second walk then removes elements according to those marks and takes the marks off again.
 */
#include "corvid/itemsfile.h"

#include "corvid/identity.h"
#include "corvid/marks.h"

namespace corvid {

namespace {

using xml::XmlNode;

void markIgnore(const XmlNode& itemsParent, XmlNode& configParent, bool topLevel) {
  for (const XmlNode& item : itemsParent.children()) {
    if (!isElement(item)) continue;
    auto value = item.attributes().find(kAttrIgnore);
    // Only the top level asks for "@ignore". Below it every items element is part of a path, so a
    // childless one marks its counterpart for removal whatever its value.
    if (topLevel && !value) continue;
    if (!topLevel && item.children().empty() && value && *value == "all") {
      for (XmlNode& child : configParent.children()) {
        if (child.name() == item.name()) child.attributes().set(kAttrIgnore, "-");
      }
      continue;
    }
    auto found = matchByKey(configParent.children(), item);
    if (found == configParent.children().end()) continue;
    if (!item.children().empty()) {
      found->attributes().set(kAttrIgnore, "*");
      markIgnore(item, *found, false);
    } else {
      found->attributes().set(kAttrIgnore, "-");
    }
  }
}

void removeIgnored(XmlNode& parent) {
  auto& children = parent.children();
  for (auto it = children.begin(); it != children.end();) {
    auto value = it->attributes().find(kAttrIgnore);
    if (!value) {
      ++it;
    } else if (*value == "*") {
      it->attributes().remove(kAttrIgnore);
      removeIgnored(*it);
      ++it;
    } else {
      // Any mark other than "*" erases the element together with its whole subtree.
      it = children.erase(it);
    }
  }
}

// Returns whether anything was designated whole.
bool markUse(const XmlNode& itemsParent, XmlNode& configParent, bool topLevel) {
  bool designated = false;
  for (const XmlNode& item : itemsParent.children()) {
    if (!isElement(item)) continue;
    if (topLevel && !item.attributes().find(kAttrUse)) continue;
    auto found = matchByKey(configParent.children(), item);
    if (found == configParent.children().end()) continue;
    if (!item.children().empty()) {
      found->attributes().set(kAttrUse, "*");
      // The recursive call comes first so that "||" never skips it once designated is already
      // true.
      designated = markUse(item, *found, false) || designated;
    } else {
      found->attributes().set(kAttrUse, "+");
      designated = true;
    }
  }
  return designated;
}

void removeUnused(XmlNode& parent, bool removeUnmarked) {
  auto& children = parent.children();
  for (auto it = children.begin(); it != children.end();) {
    auto value = it->attributes().find(kAttrUse);
    if (!value) {
      // With removeUnmarked, unmarked children are erased at every level the marks lead into. A
      // "+" element keeps its whole subtree because this walk never enters it.
      if (removeUnmarked) {
        it = children.erase(it);
      } else {
        ++it;
      }
      continue;
    }
    if (*value == "*") removeUnused(*it, removeUnmarked);
    it->attributes().remove(kAttrUse);
    ++it;
  }
}

}  // namespace

void ItemsFile::ignorePass(xml::XmlDocument& config) const {
  markIgnore(m_items.root, config.root, true);
  removeIgnored(config.root);
}

void ItemsFile::usePass(xml::XmlDocument& config) const {
  const bool designated = markUse(m_items.root, config.root, true);
  removeUnused(config.root, designated);
}

}  // namespace corvid
