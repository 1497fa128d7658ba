// Element identity: key sets, the three matches, and the index that must find exactly what the
// plain scans find.

#include <gtest/gtest.h>

#include <random>

#include "corvid/childindex.h"
#include "corvid/identity.h"
#include "corvid/keyset.h"
#include "corvid/marks.h"
#include "corvidtest.h"

namespace {

// Renders the first child's key set as "name=value;" per key, or "name;" for a key with no value,
// so a whole set compares as one string.
std::string keysOf(const char* element) {
  const auto doc = corvidtest::load(std::string("<x>") + element + "</x>");
  const corvid::KeySet keys = corvid::KeySet::of(doc.root.children().front());
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    out += keys[i].name + (keys[i].value ? "=" + *keys[i].value : "") + ";";
  }
  return out;
}

// The expected sets show the order rules are tried in. "name" alone beats "inchan". An Item with
// name, type and process gets three keys, process without a value. "sport" counts only on Config
// and Coproc, and "blob" comes before "cfg". With no rule applying the set is empty.
TEST(KeySet, FirstRuleThatApplies) {
  EXPECT_EQ(keysOf(R"(<E name="n" inchan="i"/>)"), "name=n;");
  EXPECT_EQ(keysOf(R"(<Item name="n" type="t"/>)"), "name=n;");
  EXPECT_EQ(keysOf(R"(<Item name="n" type="t" process="p"/>)"), "name=n;type=t;process;");
  EXPECT_EQ(keysOf(R"(<E inchan="i" condition="c"/>)"), "inchan=i;");
  EXPECT_EQ(keysOf(R"(<E condition="c"/>)"), "condition=c;");
  EXPECT_EQ(keysOf(R"(<Config sport="3"/>)"), "sport=3;");
  EXPECT_EQ(keysOf(R"(<Coproc sport="3"/>)"), "sport=3;");
  EXPECT_EQ(keysOf(R"(<Other sport="3"/>)"), "");
  EXPECT_EQ(keysOf(R"(<TemplateItem blob="b" cfg="c"/>)"), "blob=b;");
  EXPECT_EQ(keysOf(R"(<TemplateItem cfg="c"/>)"), "cfg=c;");
  EXPECT_EQ(keysOf(R"(<Config a="1"/>)"), "");
}

// Index of the child a match finds, -1 for none.
int found(xml::XmlNodeList& children, corvid::NodeIt it) {
  if (it == children.end()) return -1;
  return static_cast<int>(std::distance(children.begin(), it));
}

// Child positions: 0 Item abc, 1 item ABC, 2 Item ABC v=2, 3 Config a=1, 4 Config with name, 5
// Config a and b.
TEST(Match, ByKeyAttributesAndForRemoval) {
  auto parent = corvidtest::load(
      R"(<x><Item name="abc"/><item name="ABC"/><Item name="ABC" v="2"/>)"
      R"(<Config a="1"/><Config name="n" a="1"/><Config a="1" b="2"/></x>)");
  auto& kids = parent.root.children();
  auto probe = [](const char* text) {
    return corvidtest::load(std::string("<x>") + text + "</x>").root.children().front();
  };
  // Key values fold case, element names do not; a child checked on the level is passed over.
  EXPECT_EQ(found(kids, corvid::matchByKey(kids, probe(R"(<Item name="AbC"/>)"))), 0);
  EXPECT_EQ(found(kids, corvid::matchByKey(kids, probe(R"(<item name="x"/>)"))), -1);
  // Checking child 0 marks it used on this level. level.byKey then skips 0 and 1, the latter for
  // its element name, and returns 2. The plain matchByKey sees no marks and still returns 0.
  corvid::ChildIndex level(kids, corvid::Matching::Linear, true);
  level.check(kids.front());
  EXPECT_EQ(found(kids, level.byKey(probe(R"(<Item name="abc"/>)"))), 2);
  EXPECT_EQ(found(kids, corvid::matchByKey(kids, probe(R"(<Item name="abc"/>)"))), 0);
  // No key set: the first same-named child without any "name".
  EXPECT_EQ(found(kids, corvid::matchByKey(kids, probe(R"(<Config z="9"/>)"))), 3);
  // By attributes: strict wants equal counts, "@CMP" not counted.
  EXPECT_EQ(found(kids, corvid::matchByAttributes(kids, probe(R"(<Config a="1" b="2" @CMP="-"/>)"), true)), 5);
  EXPECT_EQ(found(kids, corvid::matchByAttributes(kids, probe(R"(<Config a="1"/>)"), false)), 3);
  // Removal matches attributes in any order, finds nothing for a changed value, and matches a
  // case-folded key ("N" to "n"), giving 4.
  EXPECT_EQ(found(kids, corvid::matchForRemoval(kids, probe(R"(<Config b="2" a="1"/>)"))), 5);
  EXPECT_EQ(found(kids, corvid::matchForRemoval(kids, probe(R"(<Config a="2"/>)"))), -1);
  EXPECT_EQ(found(kids, corvid::matchForRemoval(kids, probe(R"(<Config name="N"/>)"))), 4);
}

// Long sibling lists with duplicate keys, keyless elements and case variants: the index and
// the scan agree on every pairing, on every removal, and on what is left.
TEST(ChildIndex, AgreesWithTheScan) {
  // A fixed seed makes every failing round repeat exactly.
  std::mt19937 random(7);
  for (int round = 0; round < 30; ++round) {
    std::string text = "<x>";
    auto element = [&](int i) {
      // Six kinds: lower-case keys, upper-case variants of the same keys, inchan keys, keyless
      // elements, three-key Items and name-only Items. Values run only from 0 to 11, so duplicates
      // are common.
      const int kind = static_cast<int>(random() % 6);
      const std::string v = std::to_string(random() % 12);
      std::string name = (random() % 2) ? "A" : "B";
      switch (kind) {
        case 0: return "<" + name + " name=\"k" + v + "\"/>";
        case 1: return "<" + name + " name=\"K" + v + "\" v=\"" + std::to_string(i) + "\"/>";
        case 2: return "<" + name + " inchan=\"" + v + "\"/>";
        case 3: return "<" + name + " a=\"" + v + "\"/>";
        case 4: return "<Item name=\"k" + v + "\" type=\"" + v + "\" process=\"p\"/>";
        default: return "<Item name=\"k" + v + "\" type=\"t\"/>";
      }
    };
    const int count = 20 + static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) text += element(i);
    text += "</x>";
    std::string probes = "<x>";
    for (int i = 0; i < 40; ++i) probes += element(i);
    probes += "</x>";
    const auto probeDoc = corvidtest::load(probes);

    // With pairing on, both forms must pair each probe with the same position. Without it, both
    // must agree on whether each removal found something.
    for (bool pairing : {true, false}) {
      auto linear = corvidtest::load(text);
      auto indexed = corvidtest::load(text);
      corvid::ChildIndex li(linear.root.children(), corvid::Matching::Linear, pairing);
      corvid::ChildIndex ii(indexed.root.children(), corvid::Matching::Indexed, pairing);
      for (const xml::XmlNode& probe : probeDoc.root.children()) {
        if (pairing) {
          auto a = li.byKey(probe);
          auto b = ii.byKey(probe);
          ASSERT_EQ(found(linear.root.children(), a), found(indexed.root.children(), b));
          // The found child is checked on both sides, so later probes cannot pair with it again
          // and the two lists stay in step.
          if (a != linear.root.children().end()) li.check(*a);
          if (b != indexed.root.children().end()) ii.check(*b);
        } else {
          ASSERT_EQ(li.removeMatch(probe), ii.removeMatch(probe));
        }
      }
      // The trees must also be identical after all checks and removals.
      EXPECT_EQ(corvidtest::flat(linear.root), corvidtest::flat(indexed.root));
    }
  }
}

}  // namespace
