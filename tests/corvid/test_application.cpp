// Difference application: every mark, the removal pre-pass, "-sadd", "@ADD", and that nothing
// reserved reaches the result.

#include <gtest/gtest.h>

#include "corvid/diffcreator.h"
#include "corvidtest.h"

namespace {

// One application row. The source and difference hold only the children of the zelom3 root, and
// expected is the flat form of the result root's children.
struct ApplyCase {
  const char* what;
  const char* source;      // children of the source root
  const char* difference;  // children of the difference root
  // Passed to DiffApplier. With it set, a "+" element replaces its counterpart; without it, both
  // stand, as the "-sadd" rows show.
  bool removeBeforeAdd;
  const char* expected;  // children of the result root, flat
};

// Both inputs get the same bare root, so the rows describe only the children.
std::string root(const char* body) { return std::string("<zelom3>") + body + "</zelom3>"; }

class Apply : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(Apply, GivesTheResult) {
  const ApplyCase& c = GetParam();
  // Prints the row's description when the result differs.
  EXPECT_EQ(corvidtest::apply(root(c.source), root(c.difference), c.removeBeforeAdd), c.expected)
      << c.what;
}

// Worked readings of the rows. In the second row, name "X" in the difference removes the source's
// "x", so the key match ignores letter case. In "@ with one child", E a="1" b="2" strictly matches
// only the second source E, whose attributes become New's c="3". "@@" also matches E a="1" b="2"
// from a="1" alone. In the duplicate-key rows, the first difference K takes v="1" and the second
// takes v="2".
const ApplyCase kApplyCases[] = {
    {"an unmarked difference changes nothing", R"(<K name="k" a="1"/>)", R"(<Z/>)", false,
     R"(<K name="k" a="1"/>)"},
    {"- removes the counterpart", R"(<K name="k"/><C name="x" a="1"><D/></C>)",
     R"(<C name="X" @CMP="-"/>)", false, R"(<K name="k"/>)"},
    {"- without keys removes by all attributes", R"(<C a="1"/><C a="2"/>)",
     R"(<C a="2" @CMP="-"/>)", false, R"(<C a="1"/>)"},
    {"+ appends a copy", R"(<K name="k"/>)", R"(<N name="n" @CMP="+"><M>t</M></N>)", false,
     R"(<K name="k"/><N name="n"><M>t</M></N>)"},
    {"+ with @ADD=begin goes in front, and @ADD stays behind everywhere", R"(<K name="k"/>)",
     R"(<N name="n" @ADD="BEGIN" @CMP="+"><M @ADD="begin" @check="1"/></N>)", false,
     R"(<N name="n"><M/></N><K name="k"/>)"},
    {"+ beside an existing counterpart: both stand", R"(<N name="n" a="1"/><K name="k"/>)",
     R"(<N name="n" a="2" @CMP="+"/>)", false, R"(<N name="n" a="1"/><K name="k"/><N name="n" a="2"/>)"},
    {"+ with -sadd replaces the counterpart", R"(<N name="n" a="1"/><K name="k"/>)",
     R"(<N name="n" a="2" @CMP="+"/>)", true, R"(<K name="k"/><N name="n" a="2"/>)"},
    {"+ with -sadd and @ADD=begin", R"(<K name="k"/><N name="n" a="1"/>)",
     R"(<N name="n" a="2" @ADD="begin" @CMP="+"/>)", true, R"(<N name="n" a="2"/><K name="k"/>)"},
    {"* replaces text and attributes, keeps children", R"(<K name="k" a="1" b="2">x</K><P name="p"><C/></P>)",
     R"(<P name="p" z="9" @CMP="*"/><K name="k" a="3" @CMP="*">y</K>)", false,
     R"(<K name="k" a="3">y</K><P name="p" z="9"><C/></P>)"},
    {"* on a missing element creates it without children", R"(<K name="k"/>)",
     R"(<N name="n" a="1" @CMP="*"><C/></N><T name="t" @CMP="*">x</T>)", false,
     R"(<K name="k"/><N name="n" a="1"/><T name="t">x</T>)"},
    {"*+ sets the listed attributes and keeps the rest", R"(<K name="k" a="1" b="2"/>)",
     R"(<K name="k" b="3" c="4" @CMP="*+" @x="1"/>)", false, R"(<K name="k" a="1" b="3" c="4"/>)"},
    {"=$ on a missing element creates it and fills it", R"(<K name="k"/>)",
     R"(<P name="p" a="1" @CMP="=$"><C name="c" @CMP="+"/></P>)", false,
     R"(<K name="k"/><P name="p" a="1"><C name="c"/></P>)"},
    {"*$ replaces attributes then goes down", R"(<P name="p" a="1"><C name="c1"/><C name="c2"/></P>)",
     R"(<P name="p" a="2" @CMP="*$"><C name="c2" @CMP="-"/><C name="c3" @CMP="+"/></P>)", false,
     R"(<P name="p" a="2"><C name="c1"/><C name="c3"/></P>)"},
    {"=# replaces the children, dropping @ADD from the copies",
     R"(<P name="p" a="1"><C name="c1"/></P>)",
     R"(<P name="p" @CMP="=#"><Item a="1" @ADD="begin"><S @CMP="+"/></Item></P>)", false,
     R"(<P name="p" a="1"><Item a="1"><S/></Item></P>)"},
    {"*# replaces text, attributes and children", R"(<P name="p" a="1"><C/></P>)",
     R"(<P name="p" b="2" @CMP="*#"><D/></P>)", false, R"(<P name="p" b="2"><D/></P>)"},
    {"@ with one child sets the strict match's attributes",
     R"(<E a="1"/><E a="1" b="2"/>)", R"(<E a="1" b="2" @CMP="@"><New c="3"/></E>)", false,
     R"(<E a="1"/><E c="3"/>)"},
    {"@ with two children changes nothing", R"(<E a="1"/>)",
     R"(<E a="1" @CMP="@"><New c="3"/><New d="4"/></E>)", false, R"(<E a="1"/>)"},
    {"@@ matches loosely", R"(<E a="1" b="2"/>)", R"(<E a="1" @CMP="@@"><New c="3"/></E>)", false,
     R"(<E c="3"/>)"},
    {"@@ pairs each counterpart once", R"(<E a="1"/><E a="1"/>)",
     R"(<E a="1" @CMP="@@"><New a="1" c="3"/></E><E a="1" @CMP="@@"><New a="1" c="4"/></E>)", false,
     R"(<E a="1" c="3"/><E a="1" c="4"/>)"},
    {"vers replaces the part between : and @", R"(<V>nothing</V><V>FW:1.0@board</V>)",
     R"(<V @CMP="vers">2.0</V>)", false, R"(<V>nothing</V><V>FW:2.0@board</V>)"},
    {"vers without a qualifying text changes nothing", R"(<V>FW:1.0</V>)",
     R"(<V @CMP="vers">2.0</V>)", false, R"(<V>FW:1.0</V>)"},
    {"marks outside the vocabulary change nothing and create nothing", R"(<K name="k"/>)",
     R"(<K name="k" a="1" @CMP="?"/><N name="n" @CMP="="/><M name="m" @CMP="*="/>)", false,
     R"(<K name="k"/>)"},
    {"duplicate keys: each difference element takes the next counterpart",
     R"(<K name="k" v="1"/><K name="k" v="2"/>)",
     R"(<K name="k" v="5" @CMP="*"/><K name="k" v="6" @CMP="*"/>)", false,
     R"(<K name="k" v="5"/><K name="k" v="6"/>)"},
    {"the pre-pass goes down by key, as the main pass does",
     R"(<P name="p" a="1"><C name="c1"/><C name="c2"/></P>)",
     R"(<P name="p" a="2" extra="x" @CMP="*$"><C name="c2" @CMP="-"/></P>)", false,
     R"(<P name="p" a="2" extra="x"><C name="c1"/></P>)"},
    {"the pre-pass pairs duplicate keys as the main pass does",
     R"(<P name="p"><C name="a"/></P><P name="p"><C name="b"/></P>)",
     R"(<P name="p" @CMP="=$"/><P name="p" @CMP="=$"><C name="b" @CMP="-"/></P>)", false,
     R"(<P name="p"><C name="a"/></P><P name="p"/>)"},
};

// Each row's test name is its index followed by the words of its description, joined by
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Apply, ::testing::ValuesIn(kApplyCases),
                         corvidtest::CaseName<ApplyCase>);

// The changes the tool used to lose, from creation through application.
TEST(ApplyCreated, ChangesBelowChangedElementsSurvive) {
  // a is the source body and b the changed body. The difference created from them must turn a into
  // b under the listed switches.
  struct Row {
    const char* a;
    const char* b;
    bool attributesOnly;
    bool removeBeforeAdd;
  } rows[] = {
      {R"(<P name="p"><C name="c1"/><C name="c2"/></P>)", R"(<P name="p" x="1"><C name="c1"/></P>)", false, false},
      {R"(<P name="p"><C name="c1"/><C name="c2"/></P>)", R"(<P name="p" x="1"><C name="c1"/></P>)", true, false},
      {R"(<P name="p" a="1" b="2"><C name="c1"/></P>)", R"(<P name="p" a="1" c="3"><C name="c1"/></P>)", true, false},
      {R"(<K name="k" a="1">x</K>)", R"(<K name="k" a="2">y</K>)", true, false},
      {R"(<P name="p" a="1"><C name="c1"/></P>)", R"(<P name="p" a="2"><C name="c1"/><C name="c2"/></P>)", false, true},
      {R"(<P name="p" a="1"><C name="c1"/></P>)", R"(<P name="p" a="2"><C name="c1"/><C name="c2"/></P>)", true, true},
      {R"(<P name="p"><C name="c1" v="1"/></P>)",
       R"(<N name="n" @ADD="begin"><M/></N><P name="p" x="1"><C name="c1" v="2"/></P>)", false, false},
      {R"(<V name="v"><Value>1</Value><Value>2</Value></V>)", R"(<V name="v"><Value>1</Value><Value>3</Value></V>)", false, false},
      {R"(<InChan name="i"><Item name="x">1</Item><Item name="y">2</Item></InChan>)",
       R"(<InChan name="i"><Item name="x">1</Item><Item name="y">3</Item></InChan>)", false, false},
  };
  for (const Row& row : rows) {
    const std::string a = root(row.a);
    const std::string b = root(row.b);
    xml::XmlDocument da = corvidtest::load(a);
    xml::XmlDocument db = corvidtest::load(b);
    // No KeySynthesis runs before creation here, while corvidtest::apply runs it on both inputs
    // before application. create turns da into the difference.
    corvid::DiffCreator(row.attributesOnly).create(da, db);
    // The difference is wrapped in a zelom3 root with an unmarked Z after it. The table shows that
    // an unmarked element changes nothing, so Z must leave the result alone; it also keeps the
    // difference non-empty when da has no children.
    const std::string difference = "<zelom3>" + corvidtest::flatChildren(da.root) + "<Z/></zelom3>";
    // b is loaded again instead of using db, so the expectation comes straight from the changed
    // text.
    std::string expected = corvidtest::flatChildren(corvidtest::load(b).root);
    // "@ADD" is the changed file's instruction, not content.
    for (auto at = expected.find(R"( @ADD="begin")"); at != std::string::npos;
         at = expected.find(R"( @ADD="begin")")) {
      // 13 is the length of ` @ADD="begin"`: 1 space, 4 for @ADD, 1 for "=", and 7 for the quoted
      // begin. Only this lowercase spelling is stripped. Each search restarts from the front
      // because erasing shifts the text.
      expected.erase(at, 13);
    }
    // The source is printed with the created difference on failure, so the lost change can be
    // seen.
    EXPECT_EQ(corvidtest::apply(a, difference, row.removeBeforeAdd), expected)
        << row.a << " -> " << row.b << " via " << difference;
  }
}

}  // namespace
