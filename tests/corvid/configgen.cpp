/*
 * Builds random XML configurations for tests. source makes a zelom3 tree of fixed sections
 * (settings, protocols with subscribers and channels, relay conditions, archives, SVG items,
 * tables), then adds bulk Tags lists and nested Groups until its element count reaches `elements`.
 * changed copies a document and edits it through mutateKeyed. All randomness goes through chance
 * and below on m_random, and freshName's counter keeps generated names distinct within one
 * generator. Edits depend on element names: lists change only their items, the key attributes
 * name, type, process and message are never changed or removed, and new elements are appended at
 * the end.
 */
#include "configgen.h"

#include <iterator>
#include <string>

namespace corvidgen {

namespace {

using xml::XmlNode;

XmlNode& add(XmlNode& parent, const char* name) { return parent.children().emplace_back(name); }

// Words whose letters differ, not only their case; some Cyrillic (Windows-1251), some with
// characters that need escaping.
const char* const kWords[] = {
    "alpha", "beta", "gamma", "delta", "10", "250", "0x1F", "192.168.0.7", "a&b", "x<y>z",
    "\"q\"", "it's",
    "\xCF\xF0\xE8\xE2\xE5\xF2",          // Привет
    "\xD1\xF7\xB8\xF2\xF7\xE8\xEA",      // Счётчик
    "\xA8\xEB\xEA\xE0",                  // Ёлка
    "\xEA\xE0\xED\xE0\xEB 5",            // канал 5
};

// These attributes are treated as an element's identity, and changeAttributes skips them.
bool isKey(std::string_view name) {
  return name == "name" || name == "type" || name == "process" || name == "message";
}

}  // namespace

std::string ConfigGenerator::word() {
  // In 30% of calls a number from 0 to 99 is appended to the word.
  return kWords[below(std::size(kWords))] + std::string(chance(0.3) ? std::to_string(below(100)) : "");
}

std::string ConfigGenerator::freshName(const char* prefix) {
  return std::string(prefix) + std::to_string(++m_counter);
}

bool ConfigGenerator::chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_random) < p; }

// Takes the raw engine output modulo n; n = 0 gives 0 instead of dividing by zero.
std::size_t ConfigGenerator::below(std::size_t n) { return n == 0 ? 0 : m_random() % n; }

void ConfigGenerator::fillTag(XmlNode& tag) {
  tag.attributes().set("name", freshName("t"));
  tag.attributes().set("addr", std::to_string(below(65536)));
  if (chance(0.5)) tag.attributes().set("kind", word());
  // 40% of tags get one to three Limit children, and half of the rest (30% overall) get text, so a
  // tag never has both.
  if (chance(0.4)) {
    for (std::size_t i = 0, n = 1 + below(3); i < n; ++i) {
      XmlNode& limit = add(tag, "Limit");
      limit.attributes().set("name", freshName("l"));
      limit.attributes().set("v", word());
      if (chance(0.3)) limit.setText(word());
    }
  } else if (chance(0.5)) {
    tag.setText(word());
  }
}

xml::XmlDocument ConfigGenerator::source(std::size_t elements, std::size_t listLength) {
  xml::XmlDocument doc;
  XmlNode& root = doc.root;
  root.setName("zelom3");
  root.attributes().set("version", "3.1");

  XmlNode& settings = add(root, "Settings");
  for (int i = 0; i < 12; ++i) {
    XmlNode& param = add(settings, "Param");
    param.attributes().set("name", freshName("p"));
    param.attributes().set("value", word());
    if (chance(0.5)) param.setText(word());
  }

  XmlNode& protocols = add(root, "Protocols");
  const char* const kProtocols[][4] = {{"IEC104", "Client", "10.0.0.1", "2404"},
                                       {"MODBUS", "Server", "RTU", "COM1"},
                                       {"SPODES", "Master", "", "COM2"}};
  for (const auto& p : kProtocols) {
    XmlNode& protocol = add(protocols, "Protocol");
    add(protocol, "Type").setText(p[0]);
    add(protocol, "Role").setText(p[1]);
    if (std::string(p[0]) == "IEC104") {
      add(protocol, "RemoteIP").setText(p[2]);
      add(protocol, "RemotePort").setText(p[3]);
    } else {
      add(protocol, "Mode").setText(p[2]);
      add(protocol, "Device").setText(p[3]);
    }
    add(protocol, "Timeout").setText(std::to_string(below(1000)));
    XmlNode& subscribers = add(protocol, "AbonentList");
    for (int s = 0; s < 3; ++s) {
      XmlNode& abonent = add(subscribers, "Abonent");
      abonent.attributes().set("addr", std::to_string(s + 1));
      XmlNode& chans = add(abonent, "InChans");
      for (int c = 0; c < 2; ++c) {
        // A channel named by its "List" child pairs its items by key; one named outright
        // holds keyless items, which only a list carried whole can change.
        XmlNode& chan = add(chans, "InChan");
        // The first channel of each subscriber is listed and the second is named outright.
        const bool listed = c == 0;
        if (listed) {
          add(chan, "List").setText(freshName("L"));
        } else {
          chan.attributes().set("name", freshName("ch"));
        }
        for (int k = 0; k < 3; ++k) {
          XmlNode& item = add(chan, "Item");
          if (listed) item.attributes().set("name", freshName("i"));
          item.attributes().set("ioa", std::to_string(below(5000)));
          item.attributes().set("tag", word());
        }
      }
    }
  }

  XmlNode& relay = add(root, "Relay");
  XmlNode& conditions = add(relay, "StartCondition");
  for (const char* c : {"I1 > 5", "I1>5", "U & F2 > 1", "P3 > 0"}) {
    add(conditions, "Item").attributes().set("condition", c);
  }
  XmlNode& archives = add(root, "Archives");
  for (int i = 0; i < 3; ++i) add(add(archives, "Archiv"), "Name").setText(freshName("arch"));

  XmlNode& svg = add(root, "SVG");
  for (int i = 0; i < 6; ++i) {
    XmlNode& item = add(svg, "Item");
    item.attributes().set("name", freshName("s"));
    item.attributes().set("type", i % 2 ? "rect" : "text");
    item.attributes().set("process", "svg" + std::to_string(i + 1));
    item.attributes().set("x", std::to_string(below(800)));
  }

  XmlNode& tables = add(root, "Tables");
  for (int i = 0; i < 4; ++i) {
    XmlNode& table = add(tables, "Table");
    table.attributes().set("name", freshName("tb"));
    for (std::size_t v = 0, n = 2 + below(6); v < n; ++v) add(table, "Value").setText(word());
    XmlNode& events = add(tables, "Events");
    events.attributes().set("name", freshName("ev"));
    for (std::size_t e = 0, n = 1 + below(4); e < n; ++e) {
      XmlNode& event = add(events, "E");
      event.attributes().set("message", word());
      event.setText(word());
    }
  }

  // The bulk: lists of tags of up to listLength siblings, and nested groups.
  std::size_t made = 150;
  XmlNode& groups = add(root, "Groups");
  while (made < elements) {
    XmlNode& list = add(root, "Tags");
    list.attributes().set("name", freshName("list"));
    // Lists take tags only until made reaches 90% of elements; each tag counts itself plus its
    // Limit children, e.g. with elements 1000 the lists stop at 900.
    for (std::size_t i = 0; i < listLength && made < elements * 9 / 10; ++i) {
      XmlNode& tag = add(list, "Tag");
      fillTag(tag);
      made += 1 + tag.children().size();
    }
    XmlNode& group = add(groups, "Group");
    group.attributes().set("name", freshName("g"));
    // Adds up to 20 sub-groups of ten tags, each counting one more for itself; made is checked
    // only before a sub-group, so the total can overshoot by one.
    for (int i = 0; i < 20 && made < elements; ++i) {
      XmlNode& sub = add(group, "Group");
      sub.attributes().set("name", freshName("g"));
      sub.attributes().set("mode", word());
      for (int j = 0; j < 10; ++j) {
        XmlNode& tag = add(sub, "Tag");
        fillTag(tag);
        made += 1 + tag.children().size();
      }
      ++made;
    }
    // Ends the loop once lists have their share and this round's list stayed empty, even if made
    // is still below elements; that empty Tags list stays in the document.
    if (made >= elements * 9 / 10 && list.children().empty()) break;
  }
  return doc;
}

void ConfigGenerator::changeAttributes(XmlNode& element) {
  // Case 0 gives the first non-key attribute a new value with a unique suffix, or falls through to
  // adding an attribute when there is none. The default case removes the first non-key attribute
  // and does nothing if there is none. Each change returns at once, so the loop never goes on over
  // a changed attribute set.
  switch (below(3)) {
    case 0: {  // change a value (never only its case: the words differ in their letters)
      for (const xml::XmlAttribute attr : element.attributes()) {
        if (isKey(attr.name)) continue;
        const std::string name(attr.name);
        element.attributes().set(name, word() + "~" + std::to_string(++m_counter));
        return;
      }
      [[fallthrough]];
    }
    case 1:
      element.attributes().set(freshName("extra"), word());
      return;
    default:
      for (const xml::XmlAttribute attr : element.attributes()) {
        if (isKey(attr.name)) continue;
        const std::string name(attr.name);
        element.attributes().remove(name);
        return;
      }
  }
}

void ConfigGenerator::mutateList(XmlNode& list) {
  // A channel's "List" child makes its synthesised name: only its items change.
  auto& items = list.children();
  // A leading List child is skipped, so the channel's synthesised name is never touched.
  std::size_t first = (!items.empty() && items.front().name() == "List") ? 1 : 0;
  if (items.size() <= first) return;
  // Picks uniformly among the items after the skipped List child.
  auto pick = std::next(items.begin(), static_cast<long>(first + below(items.size() - first)));
  switch (below(3)) {
    case 0:
      pick->setText(word() + "~" + std::to_string(++m_counter));
      break;
    // The copy gets new text and, if it is named, a fresh name, and is appended at the end; a
    // keyless copy differs from its source only in its text.
    case 1: {
      XmlNode copy = *pick;
      copy.setText(word() + "+" + std::to_string(++m_counter));
      if (copy.attributes().find("name")) copy.attributes().set("name", freshName("i"));
      items.push_back(std::move(copy));
      break;
    }
    default:
      // An item is removed only when another remains, so a list never loses its last item.
      if (items.size() > first + 1) items.erase(pick);
  }
}

void ConfigGenerator::mutateKeyed(XmlNode& parent, double rate, int depth) {
  auto& children = parent.children();
  for (auto it = children.begin(); it != children.end();) {
    XmlNode& child = *it;
    const std::string_view name = child.name();
    // These list holders have their items mutated at three times the rate and are not recursed
    // into; InChan attributes are never changed.
    if (name == "Table" || name == "Events" || name == "InChan") {
      if (chance(rate * 3)) mutateList(child);
      if (name != "InChan" && chance(rate)) changeAttributes(child);
      ++it;
      continue;
    }
    // Protocols and subscribers are never deleted: an Abonent's attributes may change, a
    // Protocol's Timeout gets a fresh number, and both are recursed into.
    if (name == "Protocol" || name == "Abonent") {
      if (chance(rate * 3) && name == "Abonent") changeAttributes(child);
      if (name == "Protocol" && chance(rate * 3)) {
        if (XmlNode* timeout = xml::FindChild(child, "Timeout")) timeout->setText(std::to_string(++m_counter));
      }
      mutateKeyed(child, rate, depth + 1);
      ++it;
      continue;
    }
    // Only named elements below the root count as keyed, so the root's direct children are never
    // deleted or altered.
    const bool keyed = child.attributes().find("name").has_value() && depth > 0;
    if (keyed && chance(rate / 3)) {
      // erase returns the next iterator, so the loop does not advance again.
      it = children.erase(it);
      continue;
    }
    if (keyed && chance(rate)) changeAttributes(child);
    // Text is replaced only on leaves, never on elements with children.
    if (keyed && child.children().empty() && chance(rate)) child.setText(word() + "~" + std::to_string(++m_counter));
    if (!child.children().empty()) mutateKeyed(child, rate, depth + 1);
    ++it;
  }
  // New keyed elements go to the end, where the application puts them.
  if (depth > 0 && !children.empty() && chance(rate * 2)) {
    const XmlNode& last = children.back();
    // A new sibling copies only the last child's element name, and only when that child is named
    // and is not an Item, Archiv or Abonent.
    if (last.attributes().find("name") && last.name() != "Item" && last.name() != "Archiv" &&
        last.name() != "Abonent") {
      XmlNode& fresh = children.emplace_back(last.name());
      // A new Tag is filled in full; any other new element gets just a fresh name and a v
      // attribute.
      if (last.name() == "Tag") {
        fillTag(fresh);
      } else {
        fresh.attributes().set("name", freshName("new"));
        fresh.attributes().set("v", word());
      }
    }
  }
}

xml::XmlDocument ConfigGenerator::changed(const xml::XmlDocument& source, double rate) {
  // The copy leaves source untouched; with rate 0.06, for example, each keyed element is deleted
  // with probability 0.02.
  xml::XmlDocument doc = source;
  mutateKeyed(doc.root, rate, 0);
  return doc;
}

}  // namespace corvidgen
