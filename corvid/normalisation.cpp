/*
 * Prepares configuration documents for pairing by rewriting them in place. The load hooks strip
 * comments and stale check marks and neutralise SVG process numbers, numbering restores real
 * numbers before writing, and key synthesis builds "name" attributes from each section's own data.
 * Synthesised names go only onto elements that lack one, though neighbouring start conditions that
 * share a name get a suffix added to it.
 */
#include "corvid/normalisation.h"

#include <cstdio>
#include <string>
#include <vector>

#include "corvid/marks.h"
#include "xml/childiterator.h"

namespace corvid {

namespace {

using xml::XmlNode;

// Comments go at every depth; so does a stale "@check", which no file should hold and which
// would otherwise keep its element from pairing.
void removeCommentsAndChecks(XmlNode& root) {
  // An explicit stack replaces recursion, so nesting depth does not grow the call stack. The root
  // loses its "@check" too.
  std::vector<XmlNode*> pending{&root};
  while (!pending.empty()) {
    XmlNode* node = pending.back();
    pending.pop_back();
    node->attributes().remove(kAttrCheck);
    auto& children = node->children();
    for (auto it = children.begin(); it != children.end();) {
      if (it->kind() == xml::XmlNodeKind::Comment) {
        it = children.erase(it);
      } else {
        pending.push_back(&*it);
        ++it;
      }
    }
  }
}

bool hasName(const XmlNode& node) { return node.attributes().find("name").has_value(); }

void addName(XmlNode& node, std::string_view name) { node.attributes().add("name", name, true); }

std::optional<std::string> childText(XmlNode& parent, std::string_view name) {
  if (XmlNode* child = xml::FindChild(parent, name)) return std::string(child->text());
  return std::nullopt;
}

// The decimal conversion of the C library (leading blanks, a sign, digits up to the first
// other byte, 0 without digits), saturated instead of overflowing.
long long decimalValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Example: "  -42x" gives -42 and "abc" gives 0. Once the value reaches 10^10, further digits
    // are still read but no longer added.
    if (value < 10'000'000'000LL) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

void pairItems(XmlNode* previous, XmlNode& current) {
  if (!previous) return;
  auto a = previous->attributes().find("name");
  auto b = current.attributes().find("name");
  if (!a || !b || *a != *b) return;
  // Example: two neighbours named "Ua" become "Ua>=" and "Ua<="; a third "Ua" then differs from
  // "Ua<=" and stays as it is. The name is copied before the first set, which replaces the
  // attribute that a was read from.
  const std::string value(*a);
  previous->attributes().set("name", std::string(value).append(">="));
  current.attributes().set("name", std::string(value).append("<="));
}

void nameStartConditions(XmlNode* owner) {
  if (!owner) return;
  XmlNode* conditions = xml::FindChild(*owner, "StartCondition");
  if (!conditions) return;
  XmlNode* previous = nullptr;
  for (XmlNode& item : conditions->children()) {
    if (item.kind() != xml::XmlNodeKind::Element ||
        (item.name() != "Item" && item.name() != "_Item")) {
      // Anything that is not an Item breaks the run of neighbours that pairItems may link, and so
      // does an unnamed item without a condition.
      previous = nullptr;
      continue;
    }
    if (!hasName(item)) {
      auto condition = item.attributes().find("condition");
      if (!condition) {
        previous = nullptr;
        continue;
      }
      // Example: condition "In & Ua > 1.5" loses its spaces to give "In&Ua>1.5", then everything
      // up to the first "&" to give "Ua>1.5", then everything from the first digit, '.' or '-' on,
      // giving "Ua>". Without "&" the whole stripped condition becomes the name.
      std::string key;
      for (char c : *condition) {
        if (c != ' ') key += c;
      }
      if (auto amp = key.find('&'); amp != std::string::npos) {
        key.erase(0, amp + 1);
        if (auto cut = key.find_first_of("0123456789.-"); cut != std::string::npos) key.resize(cut);
      }
      addName(item, key);
    }
    pairItems(previous, item);
    previous = &item;
  }
}

void nameChannels(XmlNode& abonent, std::string_view listName, std::string_view channelName) {
  XmlNode* list = xml::FindChild(abonent, listName);
  if (!list) return;
  xml::ChildIterator channels(*list, channelName);
  while (XmlNode* channel = channels.next()) {
    if (hasName(*channel)) continue;
    // An unnamed channel takes the text of its first childless "List" child; without one it stays
    // unnamed.
    for (XmlNode& child : channel->children()) {
      if (child.name() == "List" && child.children().empty()) {
        addName(*channel, child.text());
        break;
      }
    }
  }
}

bool is(const std::optional<std::string>& text, std::string_view word) {
  return text && equalsIgnoringCase(*text, word);
}

std::string withDevice(std::string name, const std::optional<std::string>& device) {
  if (device) name.append("_").append(*device);
  return name;
}

void nameProtocol(XmlNode& protocol) {
  if (XmlNode* subscribers = xml::FindChild(protocol, "AbonentList")) {
    xml::ChildIterator abonents(*subscribers, "Abonent");
    while (XmlNode* abonent = abonents.next()) {
      // An unnamed subscriber is named with the decimal value of abonents.count() at this point.
      // Channels are named for every subscriber, named or not.
      if (!hasName(*abonent)) {
        char number[16];
        std::snprintf(number, sizeof number, "%u", abonents.count());
        addName(*abonent, number);
      }
      nameChannels(*abonent, "InChans", "InChan");
      nameChannels(*abonent, "OutChans", "OutChan");
    }
  }
  // A protocol that already has a name, or has no Type child, is left as it is.
  if (hasName(protocol)) return;
  const auto type = childText(protocol, "Type");
  if (!type) return;
  const auto role = childText(protocol, "Role");
  const auto mode = childText(protocol, "Mode");
  const auto device = childText(protocol, "Device");
  std::string name;
  // Example: a client IEC104 gives "iec104_<RemoteIP>:<RemotePort>" and a server gives
  // "iec104_Srv_<MyPort>"; without Role no name is made.
  if (is(type, "IEC104") && role) {
    if (!is(role, "Server")) {
      name = "iec104_";
      if (auto ip = childText(protocol, "RemoteIP")) {
        name.append(*ip).append(":");
        if (auto port = childText(protocol, "RemotePort")) name += *port;
      }
    } else {
      name = "iec104_Srv";
      if (auto port = childText(protocol, "MyPort")) name.append("_").append(*port);
    }
  }
  if (is(type, "MODBUS") && mode) {
    if (is(mode, "RTU")) {
      name = withDevice("MODBUS_RTU", device);
    } else if (is(mode, "TCP") && is(role, "Server")) {
      name = "MODBUS_TCP_SRV";
    }
  }
  if (is(type, "IEC101")) name = withDevice("iec101", device);
  if (is(type, "SPODES")) name = withDevice("SPODES", device);
  if (is(type, "SPODES_INIT")) name = withDevice("SPODES_initiative", device);
  if (is(type, "SET")) name = withDevice("SET", device);
  if (is(type, "IEC61850") && is(role, "Slave") && xml::FindChild(protocol, "MmsOutChans")) {
    name = "61850-mms";
  }
  // Only one Type test can succeed, so the assignments never compete. An unrecognised type, or a
  // MODBUS TCP protocol that is not a Server, leaves name empty and nothing is added.
  if (!name.empty()) addName(protocol, name);
}

void nameAdapter(XmlNode& adapter) {
  // Only IEC101 and UART adapters get names. Example: Mode="slave" with ASDU="3" gives
  // "iec101_slave_3", and any other mode gives "iec101_master".
  if (adapter.kind() != xml::XmlNodeKind::Element || hasName(adapter)) return;
  auto mode = adapter.attributes().find("Mode");
  if (!mode) return;
  std::string name;
  if (adapter.name() == "IEC101") {
    if (!equalsIgnoringCase(*mode, "slave")) {
      name = "iec101_master";
    } else {
      name = "iec101_slave";
      if (auto asdu = adapter.attributes().find("ASDU")) name.append("_").append(*asdu);
    }
  } else if (adapter.name() == "UART") {
    // A UART adapter is named by its mode, with "_<UART>" added when that attribute is present.
    name = *mode;
    if (auto uart = adapter.attributes().find("UART")) name.append("_").append(*uart);
  }
  if (!name.empty()) addName(adapter, name);
}

}  // namespace

void runLoadHooks(xml::XmlDocument& document) {
  removeCommentsAndChecks(document.root);
  if (XmlNode* svg = xml::FindChild(document.root, "SVG")) {
    xml::ChildIterator items(*svg);
    while (XmlNode* item = items.next()) {
      // Every child the iterator yields that has a "process" attribute is reset, whatever its
      // number was.
      if (item->attributes().find("process")) item->attributes().set("process", "#auto");
    }
  }
}

void numberSvgProcesses(xml::XmlDocument& document) {
  XmlNode* svg = xml::FindChild(document.root, "SVG");
  if (!svg) return;
  long long next = 1;
  bool anyAuto = false;
  xml::ChildIterator first(*svg);
  while (XmlNode* item = first.next()) {
    auto process = item->attributes().find("process");
    if (!process) continue;
    if (*process == "#auto") anyAuto = true;
    if (process->substr(0, 3) == "svg") {
      long long v = decimalValue(process->substr(3));
      // Example: "svg3" and "svg7" present with two "#auto" entries give "svg8" and "svg9". A
      // "svg" with no digits counts as 0, so numbering still starts at 1 or above.
      if (v + 1 > next) next = v + 1;
    }
  }
  if (!anyAuto) return;
  xml::ChildIterator second(*svg);
  while (XmlNode* item = second.next()) {
    auto process = item->attributes().find("process");
    if (!process || *process != "#auto") continue;
    char text[32];
    std::snprintf(text, sizeof text, "svg%u", static_cast<unsigned>(next));
    item->attributes().set("process", text);
    ++next;
  }
}

void KeySynthesis(xml::XmlDocument& document) {
  XmlNode& root = document.root;
  if (XmlNode* oscillographs = xml::FindChild(root, "Oscillographs")) {
    xml::ChildIterator it(*oscillographs, "Oscillograph");
    while (XmlNode* oscillograph = it.next()) nameStartConditions(oscillograph);
  }
  nameStartConditions(xml::FindChild(root, "Relay"));
  if (XmlNode* archives = xml::FindChild(root, "Archives")) {
    xml::ChildIterator it(*archives, "Archiv");
    while (XmlNode* archive = it.next()) {
      if (hasName(*archive)) continue;
      if (auto text = childText(*archive, "Name")) addName(*archive, *text);
    }
  }
  if (XmlNode* protocols = xml::FindChild(root, "Protocols")) {
    xml::ChildIterator it(*protocols, "Protocol");
    while (XmlNode* protocol = it.next()) nameProtocol(*protocol);
  }
  if (XmlNode* adapters = xml::FindChild(root, "AdapterPPP")) {
    // Every child is passed on, and nameAdapter skips the ones that are not elements.
    for (XmlNode& adapter : adapters->children()) nameAdapter(adapter);
  }
}

}  // namespace corvid
