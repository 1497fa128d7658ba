// Difference creation: marks, pruning and merging, including the departures that keep data
// (removals below changed elements, attribute removals with "-difattr", texts in item lists,
// value and message lists, pairing of duplicate keys, wholesale lists from one side only).

#include <gtest/gtest.h>

#include "corvid/diffcreator.h"
#include "corvidtest.h"

namespace {

// One creation row. a and b hold only the children of the root, and expected is the flat form of
// the difference root's children.
struct CreateCase {
  const char* what;
  const char* a;  // children of the source root
  const char* b;  // children of the changed root
  bool attributesOnly;
  const char* expected;  // children of the difference root, flat
};

// The root carries an attribute on both sides, and the first row expects an empty result, so an
// equal root gets no mark.
std::string root(const char* body) { return std::string("<zelom3 v=\"1\">") + body + "</zelom3>"; }

class Create : public ::testing::TestWithParam<CreateCase> {};

// corvidtest::diff runs KeySynthesis on both sides before creating.
TEST_P(Create, GivesTheDifference) {
  const CreateCase& c = GetParam();
  EXPECT_EQ(corvidtest::diff(root(c.a), root(c.b), c.attributesOnly), c.expected) << c.what;
}

// Worked readings of the rows. With -difattr, a="1" b="2" against a="1" b="3" keeps only the key
// name and b="3" under "*+", because a did not change. Without it, every attribute travels under
// "*". Between X a="1", X a="2" and X a="1", X a="3", only the second pair differs, so one "*"
// element stands for it. Changing only the letter case of a key and a value counts as equal, which
// gives an empty difference.
const CreateCase kCreateCases[] = {
    {"identical documents leave the root alone", R"(<K name="k" a="1"><L>t</L></K>)",
     R"(<K name="k" a="1"><L>t</L></K>)", false, ""},
    {"an element only in the source: name and attributes, no text or children",
     R"(<K name="k"/><C name="x" a="1">t<D/></C>)", R"(<K name="k"/>)", false,
     R"(<C name="x" a="1" @CMP="-"/>)"},
    {"an element only in the changed file stands whole at the end", R"(<K name="k"/>)",
     R"(<K name="k"/><N name="n"><M>t</M></N>)", false, R"(<N name="n" @CMP="+"><M>t</M></N>)"},
    {"@ADD=begin puts the added element in front and travels with it",
     R"(<K name="k" a="1"/>)", R"(<K name="k" a="2"/><N name="n" @ADD="Begin"/>)", false,
     R"(<N name="n" @ADD="Begin" @CMP="+"/><K name="k" a="2" @CMP="*"/>)"},
    {"a changed value gives * with all attributes", R"(<K name="k" a="1" b="2"/>)",
     R"(<K name="k" a="1" b="3"/>)", false, R"(<K name="k" a="1" b="3" @CMP="*"/>)"},
    {"with -difattr a changed value gives *+ with the change and the keys",
     R"(<K name="k" a="1" b="2"/>)", R"(<K name="k" a="1" b="3"/>)", true,
     R"(<K name="k" b="3" @CMP="*+"/>)"},
    {"with -difattr an added attribute gives *+", R"(<K name="k" a="1"/>)",
     R"(<K name="k" a="1" b="2"/>)", true, R"(<K name="k" b="2" @CMP="*+"/>)"},
    {"a removed attribute gives * even with -difattr", R"(<K name="k" a="1" b="2"/>)",
     R"(<K name="k" a="1"/>)", true, R"(<K name="k" a="1" @CMP="*"/>)"},
    {"one attribute added and another removed gives * with -difattr", R"(<K name="k" a="1"/>)",
     R"(<K name="k" b="2"/>)", true, R"(<K name="k" b="2" @CMP="*"/>)"},
    {"attributes and text changed give * with -difattr (the text must travel)",
     R"(<K name="k" a="1">x</K>)", R"(<K name="k" a="2">y</K>)", true,
     R"(<K name="k" a="2" @CMP="*">y</K>)"},
    {"only the case of a value changed: equal", R"(<K name="k" a="abc"/>)",
     R"(<K name="K" a="ABC"/>)", false, ""},
    {"a removed child below an element whose attributes changed reaches the difference",
     R"(<P name="p"><C name="c1"/><C name="c2"/></P>)", R"(<P name="p" x="1"><C name="c1"/></P>)",
     false, R"(<P name="p" x="1" @CMP="*$"><C name="c2" @CMP="-"/></P>)"},
    {"the same with -difattr keeps the whole attribute list",
     R"(<P name="p" a="1"><C name="c1"/><C name="c2"/></P>)",
     R"(<P name="p" a="1" x="1"><C name="c1"/></P>)", true,
     R"(<P name="p" a="1" x="1" @CMP="*$"><C name="c2" @CMP="-"/></P>)"},
    {"an added child below an element whose attributes changed",
     R"(<P name="p" a="1"><C name="c1"/></P>)", R"(<P name="p" a="2"><C name="c1"/><C name="c2"/></P>)",
     false, R"(<P name="p" a="2" @CMP="*$"><C name="c2" @CMP="+"/></P>)"},
    {"a difference three levels down marks the ancestors =$",
     R"(<P name="p"><Q name="q"><R name="r" v="1"/><R name="s"/></Q></P>)",
     R"(<P name="p"><Q name="q"><R name="r" v="2"/><R name="s"/></Q></P>)", false,
     R"(<P name="p" @CMP="=$"><Q name="q" @CMP="=$"><R name="r" v="2" @CMP="*"/></Q></P>)"},
    {"item lists of different length are carried whole",
     R"(<InChan name="i"><Item a="1"/></InChan>)",
     R"(<InChan name="i"><Item a="1"/><Item a="2"/></InChan>)", false,
     R"(<InChan name="i" @CMP="=#"><Item a="1"/><Item a="2"/></InChan>)"},
    {"a changed item without a key carries the list whole",
     R"(<OutChan name="o" k="1"><Item a="1">1</Item></OutChan>)",
     R"(<OutChan name="o" k="2"><Item a="1">2</Item></OutChan>)", false,
     R"(<OutChan name="o" k="2" @CMP="*#"><Item a="1">2</Item></OutChan>)"},
    {"the text of a keyed item is compared, not only its attributes",
     R"(<InChan name="i"><Item name="x">1</Item><Item name="y">2</Item></InChan>)",
     R"(<InChan name="i"><Item name="x">1</Item><Item name="y">3</Item></InChan>)", false,
     R"(<InChan name="i" @CMP="=$"><Item name="y" @CMP="*">3</Item></InChan>)"},
    {"equal item lists position by position; the old children stay as unmarked content",
     R"(<InChan name="i" a="1"><Item name="x">1</Item></InChan>)",
     R"(<InChan name="i" a="2"><Item name="x">1</Item></InChan>)", false,
     R"(<InChan name="i" a="2" @CMP="*"><Item name="x">1</Item></InChan>)"},
    {"value lists that differ are carried whole", R"(<V name="v"><Value>1</Value><Value>2</Value></V>)",
     R"(<V name="v"><Value>1</Value><Value>3</Value></V>)", false,
     R"(<V name="v" @CMP="=#"><Value>1</Value><Value>3</Value></V>)"},
    {"a shorter value list is carried whole", R"(<V name="v"><Value>1</Value><Value>2</Value></V>)",
     R"(<V name="v"><Value>1</Value></V>)", false, R"(<V name="v" @CMP="=#"><Value>1</Value></V>)"},
    {"message lists that differ are carried whole",
     R"(<M name="m"><E message="a">1</E><E message="b">2</E></M>)",
     R"(<M name="m"><E message="a">1</E><E message="b" x="1">2</E></M>)", false,
     R"(<M name="m" @CMP="=#"><E message="a">1</E><E message="b" x="1">2</E></M>)"},
    {"duplicate keys pair in order, each with the first unpaired counterpart",
     R"(<K name="k" v="1"/><K name="k" v="2"/>)", R"(<K name="k" v="5"/><K name="k" v="6"/>)", false,
     R"(<K name="k" v="5" @CMP="*"/><K name="k" v="6" @CMP="*"/>)"},
    {"elements without keys pair by position", R"(<X a="1"/><X a="2"/>)",
     R"(<X a="1"/><X a="3"/>)", false, R"(<X a="3" @CMP="*"/>)"},
    {"a list wholesale on one side only becomes B's list without marks",
     R"(<InChan name="i"><Item name="x" v="1"/><Item name="x" v="2"/></InChan>)",
     R"(<InChan name="i"><Item name="x" v="1"/><Item name="y" v="5"/></InChan>)", false,
     R"(<InChan name="i" @CMP="=#"><Item name="x" v="1"/><Item name="y" v="5"/></InChan>)"},
    {"a child only in the source below an unchanged parent",
     R"(<P name="p"><C name="c1"/><C name="c2" a="1"><D/></C></P>)", R"(<P name="p"><C name="c1"/></P>)",
     false, R"(<P name="p" @CMP="=$"><C name="c2" a="1" @CMP="-"/></P>)"},
};

// Test names come from each row's description, prefixed with its index.
INSTANTIATE_TEST_SUITE_P(Cases, Create, ::testing::ValuesIn(kCreateCases),
                         corvidtest::CaseName<CreateCase>);

// The expected results rise with the kind of difference found: 0 for none, 1 for a changed value,
// 2 once an attribute is added, and 3 once one is removed, whatever else changed. The last row
// shows that attributes beginning with "@" are left out of the comparison.
TEST(CreateAttributes, ComparisonReportsRemovalFirst) {
  struct Row {
    const char* r;
    const char* n;
    int expected;
  } rows[] = {
      {R"(<E a="1"/>)", R"(<E a="1"/>)", 0},
      {R"(<E a="1"/>)", R"(<E a="2"/>)", 1},
      {R"(<E a="1"/>)", R"(<E a="2" b="1"/>)", 2},
      {R"(<E a="1" c="1"/>)", R"(<E a="2" b="1"/>)", 3},
      {R"(<E a="1" @CMP="="/>)", R"(<E a="1" @ADD="begin"/>)", 0},
  };
  for (const Row& row : rows) {
    // Each side is wrapped in a bare x root, and only its first child is compared.
    const auto r = corvidtest::load(std::string("<x>") + row.r + "</x>");
    const auto n = corvidtest::load(std::string("<x>") + row.n + "</x>");
    EXPECT_EQ(corvid::DiffCreator::compareAttributes(r.root.children().front(), n.root.children().front()),
              row.expected)
        << row.r << " against " << row.n;
  }
}

// Each row merges the mark from an earlier pass with a later one. For example, "=$" then "*" gives
// "*$", keeping the descent and adding attribute replacement. "*$" then "=#" gives "*#". "-" then
// "*" gives "*#". A repeated "*=" settles to "*".
TEST(CreateSettle, MergedMarksKeepWhatEitherPassFound) {
  using corvid::DiffCreator;
  struct Row {
    const char* before;
    const char* changed;
    const char* expected;
  } rows[] = {
      {"*$", "*+", "*$"}, {"*", "*+", "*+"}, {"*+", "*", "*"},   {"=$", "*", "*$"},
      {"=#", "=$", "=#"}, {"*$", "=#", "*#"}, {"=", "=", "="},   {"*=", "*=", "*"},
      {"-", "=", "="},    {"-", "*", "*#"},   {"=$", "=$", "=$"},
  };
  for (const Row& row : rows) {
    // settleMark is called with the earlier mark first, and the failure message shows the pair in
    // that order.
    EXPECT_EQ(DiffCreator::settleMark(row.before, row.changed), row.expected)
        << row.before << " + " << row.changed;
  }
}

}  // namespace
