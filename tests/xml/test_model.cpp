// The tree: lookups, attribute lists, child walks while the list changes, copies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers.h"
#include "xml/xml.h"

namespace {

// Returns the names of all children in list order; comment and CDATA children show up as empty
// names, which is how the walk tests below tell them apart from elements.
std::vector<std::string> names(const xml::XmlNode& parent) {
  std::vector<std::string> out;
  for (const xml::XmlNode& child : parent.children()) out.emplace_back(child.name());
  return out;
}

// Turns each attribute into "name=value" in list order, so one comparison checks values, order and
// duplicates together.
std::vector<std::string> pairs(const xml::XmlAttributes& list) {
  std::vector<std::string> out;
  for (const xml::XmlAttribute a : list) out.push_back(std::string(a.name) + "=" + std::string(a.value));
  return out;
}

// Builds six children in this order: comment, Item n=1, CDATA, Other, Item n=2, and Item n=3 with
// text. The tests below rely on those positions.
xml::XmlNode mixedChildren() {
  xml::XmlDocument doc = xmltest::parseOrFail(
      "<r><!--c--><Item n='1'/><![CDATA[d]]><Other/><Item n='2'/><Item n='3'>t</Item></r>", false);
  return doc.root;
}

TEST(FindChild, WithoutNameTakesTheFirstChildOfAnyKind) {
  xml::XmlNode root = mixedChildren();
  // With no name given, the first child counts whatever its kind, so here that is the comment at
  // position 0.
  const xml::XmlNode* first = xml::FindChild(root);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind(), xml::XmlNodeKind::Comment);
  // Compares addresses, so FindChild must return a pointer into the child list itself. Position 3
  // is Other in the order built by mixedChildren.
  EXPECT_EQ(xml::FindChild(root, "Other"), &*std::next(root.children().begin(), 3));
  // Three children are named Item, and the first of them (n=1) is the one found.
  EXPECT_EQ(*xml::FindAttribute(xml::FindChild(root, "Item")->attributes(), "n"), "1");
  EXPECT_EQ(xml::FindChild(root, "item"), nullptr);  // names are case-sensitive
  EXPECT_EQ(xml::FindChild(xml::XmlNode("empty")), nullptr);
}

TEST(FindOrAddChild, FindsOrAppendsAnEmptyElement) {
  xml::XmlNode root = mixedChildren();
  const std::size_t before = root.children().size();
  // An existing child is returned as it is, with nothing appended; the size check below counts
  // only "New".
  EXPECT_EQ(&xml::FindOrAddChild(root, "Other"), xml::FindChild(root, "Other"));
  xml::XmlNode& added = xml::FindOrAddChild(root, "New");
  EXPECT_EQ(root.children().size(), before + 1);
  EXPECT_EQ(&added, &root.children().back());
  EXPECT_EQ(added.kind(), xml::XmlNodeKind::Element);
  EXPECT_TRUE(added.text().empty());
  EXPECT_TRUE(added.attributes().empty());
}

TEST(ChildIterator, YieldsOnlyElementsOfTheNameAndCounts) {
  xml::XmlNode root = mixedChildren();
  // next() skips the comment, the CDATA and Other, and count() tracks how many matches it has
  // handed out so far.
  xml::ChildIterator it(root);  // "Item" by default
  std::vector<std::string> seen;
  while (xml::XmlNode* item = it.next()) {
    seen.emplace_back(*xml::FindAttribute(item->attributes(), "n"));
    EXPECT_EQ(it.count(), seen.size());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
  // Once the walk is exhausted, it stays exhausted.
  EXPECT_EQ(it.next(), nullptr);
  xml::ChildIterator other(root, "Other");
  EXPECT_NE(other.next(), nullptr);
  EXPECT_EQ(other.next(), nullptr);
}

TEST(ChildIterator, WalkSurvivesRemovalsAndInsertions) {
  xml::XmlNode root = mixedChildren();
  xml::ChildIterator it(root);
  std::vector<std::string> seen;
  while (xml::XmlNode* item = it.next()) {
    const std::string n(*xml::FindAttribute(item->attributes(), "n"));
    seen.push_back(n);
    // At n=1 the list becomes: Item n=4 (front), Item n=1, CDATA, Other, Item n=2, Item n=3, Item
    // n=4 (back). The front copy lies behind the walk and is never seen; the back copy is, so "4"
    // comes last.
    if (n == "1") {
      // Remove a sibling behind the walk, insert one ahead of it and one at the front.
      root.children().erase(root.children().begin());  // the comment
      xml::XmlNode added("Item");
      added.attributes().add("n", "4");
      root.children().push_back(added);
      root.children().push_front(added);
    }
    // Removing the node just returned must not stop next() from reaching n=3.
    if (n == "2") it.removeCurrent();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4"}));
  // The n=4 at the front, then n=1, the CDATA (empty name), Other, n=3 and the n=4 at the back.
  // The n=2 node is gone.
  EXPECT_EQ(names(root), (std::vector<std::string>{"Item", "Item", "", "Other", "Item", "Item"}));
}

TEST(ChildIterator, RemovingEveryChildAsItGoes) {
  xml::XmlNode root = mixedChildren();
  xml::ChildIterator it(root);
  while (it.next()) it.removeCurrent();
  EXPECT_EQ(it.count(), 3u);
  EXPECT_EQ(names(root), (std::vector<std::string>{"", "", "Other"}));
}

TEST(Attributes, SetAddRemoveKeepOrderAndTouchOnlyTheFirst) {
  xml::XmlAttributes list;
  // With false the attribute is appended. The true at the "name" call below puts it at the front
  // instead.
  xml::AddAttribute(list, "a", "1", false);
  xml::AddAttribute(list, "b", "2", false);
  xml::AddAttribute(list, "a", "3", false);  // duplicates are allowed
  // SetAttribute changes only the first "a". When no attribute has the name, as with "c", it
  // appends a new one.
  xml::SetAttribute(list, "a", "changed");
  EXPECT_EQ(pairs(list), (std::vector<std::string>{"a=changed", "b=2", "a=3"}));
  xml::SetAttribute(list, "c", "new");
  xml::AddAttribute(list, "name", "first", true);
  EXPECT_EQ(pairs(list), (std::vector<std::string>{"name=first", "a=changed", "b=2", "a=3", "c=new"}));
  xml::XmlNode node("n");
  node.attributes() = list;
  // Only the first "a" goes, both through the node overload and through the list overload, so the
  // later "a=3" survives.
  EXPECT_TRUE(xml::RemoveAttribute(node, "a"));
  EXPECT_EQ(pairs(node.attributes()), (std::vector<std::string>{"name=first", "b=2", "a=3", "c=new"}));
  EXPECT_TRUE(xml::RemoveAttribute(list, "a"));
  EXPECT_FALSE(xml::RemoveAttribute(list, "zzz"));
  EXPECT_EQ(pairs(list), (std::vector<std::string>{"name=first", "b=2", "a=3", "c=new"}));
  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(*xml::FindAttribute(list, "a"), "3");
  EXPECT_FALSE(xml::FindAttribute(list, "A"));
}

// A nullopt value tests only that the name is present. Values compare without regard to case but
// otherwise exactly, so a trailing space fails. Names compare with case, and an empty value
// matches "".
TEST(Attributes, EqualsTable) {
  xml::XmlAttributes list;
  list.add("mode", "Begin");
  list.add("empty", "");
  struct Case {
    std::string_view name;
    std::optional<std::string_view> value;
    bool expected;
  } cases[] = {
      {"mode", std::nullopt, true}, {"mode", "begin", true}, {"mode", "BEGIN", true},
      {"mode", "Begin ", false},    {"Mode", "begin", false}, {"missing", std::nullopt, false},
      {"empty", "", true},          {"empty", "x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(xml::AttributeEquals(list, c.name, c.value), c.expected) << c.name;
}

TEST(Attributes, ValuesTakenFromTheSameListAndLongValues) {
  xml::XmlAttributes list;
  const std::string big(20000, 'v');
  list.add("a", "short");
  list.add("big", big);
  list.add("mid", std::string(200, 'm'));
  // The value handed in lives inside the list that is being changed.
  list.set("a", *list.find("big"));
  list.add("copy", *list.find("mid"), true);
  list.set("mid", *list.find("copy"));
  EXPECT_EQ(*list.find("a"), big);
  EXPECT_EQ(*list.find("big"), big);
  EXPECT_EQ(*list.find("copy"), std::string(200, 'm'));
  EXPECT_EQ(*list.find("mid"), std::string(200, 'm'));
  EXPECT_EQ(list.size(), 4u);

  // A copy is equal to its source until one value differs, even when that value becomes empty.
  xml::XmlAttributes copy = list;
  EXPECT_EQ(copy, list);
  copy.set("a", "");
  EXPECT_NE(copy, list);
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
}

// The copy gets an attribute, a text and one fewer child. The original must still show none of
// these and keep all six children.
TEST(XmlNode, CopiesAreDeep) {
  xml::XmlNode original = mixedChildren();
  xml::XmlNode copy = original;
  EXPECT_EQ(copy, original);
  xml::FindChild(copy, "Other")->attributes().add("x", "1");
  xml::FindChild(copy, "Item")->setText("changed");
  copy.children().pop_back();
  EXPECT_NE(copy, original);
  EXPECT_TRUE(xml::FindChild(original, "Other")->attributes().empty());
  EXPECT_TRUE(xml::FindChild(original, "Item")->text().empty());
  EXPECT_EQ(original.children().size(), 6u);
}

TEST(XmlNode, MovingSubtreesBetweenDocuments) {
  xml::XmlDocument a = xmltest::parseOrFail("<r><x><y/></x></r>", false);
  xml::XmlDocument b = xmltest::parseOrFail("<s/>", false);
  // splice moves the nodes without copying them. Resetting the emptied source afterwards must
  // leave the moved subtree intact.
  b.root.children().splice(b.root.children().end(), a.root.children());
  EXPECT_TRUE(a.root.children().empty());
  EXPECT_EQ(names(b.root), (std::vector<std::string>{"x"}));
  a.reset();
  EXPECT_NE(xml::FindChild(*xml::FindChild(b.root, "x"), "y"), nullptr);
}

TEST(XmlDocument, ResetEmptiesEverything) {
  // The doctype, the utf-8 declaration and the attribute give reset() something to clear in every
  // field it checks below.
  xml::XmlDocument doc = xmltest::parseOrFail(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE d><r a='1'><x/></r>", true);
  EXPECT_TRUE(doc.utf8);
  doc.reset();
  EXPECT_EQ(doc.root, xml::XmlNode());
  EXPECT_FALSE(doc.utf8);
  EXPECT_TRUE(doc.doctype.empty());
  // After reset the line is back to 1 and the error to None, the same state as a fresh document.
  EXPECT_EQ(doc.line, 1u);
  EXPECT_EQ(doc.error, xml::XmlError::None);
}

}  // namespace
