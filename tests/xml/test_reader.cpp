// The reader: error codes and lines, encodings, entities, what is kept, and hostile input.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "helpers.h"
#include "xml/xml.h"

namespace {

using namespace std::string_view_literals;
using xml::XmlError;

// One malformed input, with the error code and line that Parse must leave in the document. what
// names the case in failure messages.
struct FailureCase {
  const char* what;
  std::string_view text;
  bool assumeUtf8;
  XmlError code;
  unsigned line;
};

TEST(Reader, FailuresGiveCodeAndLine) {
  const FailureCase cases[] = {
      // top level: nothing, a second doctype, and every other failure as code 3
      {"empty text", "", false, XmlError::NoRoot, 1},
      {"only blanks and a comment", "  \n<!-- c -->\n", false, XmlError::NoRoot, 2},
      {"second doctype", "<!DOCTYPE a>\n<!DOCTYPE b>\n<r/>", false, XmlError::SecondDoctype, 2},
      {"closing tag first", "</r>", false, XmlError::Structure, 1},
      {"unclosed declaration at top", "<?xml version='1.0'", false, XmlError::Structure, 1},
      {"mismatch in the root", "<a></b>", false, XmlError::Structure, 1},
      {"bad value in the declaration", "<?xml version=1.0?><r/>", false, XmlError::BadAttributeValue, 1},
      {"tag never closed", "<r", false, XmlError::Structure, 1},
      // inside the root: the specific codes
      {"mismatched closing tag", "<r><a></b></r>", false, XmlError::CloseMismatch, 1},
      {"closing and empty", "<r><x/></a/></r>", false, XmlError::CloseAndEmpty, 1},
      {"closing and empty ends the root", "<r>\n<x/>\n</r/>", false, XmlError::CloseAndEmpty, 2},
      {"closing tag that ends with a slash", "<r><a></a/></r>", false, XmlError::CloseMismatch, 1},
      {"missing closing name", "<r><a>x</ >\n</r>", false, XmlError::BadName, 1},
      {"invalid UTF-8 name", "<r>\n<a\xC0\xE1/></r>", true, XmlError::BadName, 2},
      {"junk in closing tag", "<r><a>x</a b></r>", false, XmlError::JunkInClosingTag, 1},
      {"junk in closing tag after children", "<r><a/></r x>", false, XmlError::JunkInClosingTag, 1},
      {"unclosed declaration", "<r><?xml version='1.0' </r>", false, XmlError::UnclosedDeclaration, 1},
      {"unclosed CDATA", "<r><![CDATA[x</r>", false, XmlError::UnclosedCData, 1},
      {"unclosed comment", "<r><!-- x </r>", false, XmlError::UnclosedComment, 1},
      {"unquoted value", "<r>\n\n<a x=1/></r>", false, XmlError::BadAttributeValue, 3},
      {"unclosed value", "<r><a x=\"1/></r>", false, XmlError::BadAttributeValue, 1},
      {"Windows-1251 value in UTF-8", "<r><a v=\"\xCF\xF0\xE8\"/></r>", true, XmlError::BadAttributeValue, 1},
      // an element with children leaves the note 6, which stands when no code follows
      {"truncated after children", "<r>\n<a>\n<b/>", false, XmlError::TextBeforeChild, 3},
      {"declaration inside", "<r><?xml version='1.0'?></r>", false, XmlError::TextBeforeChild, 1},
      {"doctype inside", "<r><!DOCTYPE x></r>", false, XmlError::TextBeforeChild, 1},
      {"text ends in an element", "<r><a>text", false, XmlError::TextBeforeChild, 1},
  };
  // Each case gets a fresh document, so an error or line left by an earlier case cannot leak into
  // the next.
  for (const auto& c : cases) {
    xml::XmlDocument doc;
    EXPECT_FALSE(xml::Parse(doc, c.text, c.assumeUtf8)) << c.what;
    EXPECT_EQ(doc.error, c.code) << c.what;
    EXPECT_EQ(doc.line, c.line) << c.what;
  }
}

// A root with no children, or with only text, is a whole document. CRLF line ends around the
// declaration are accepted, and &amp; in the text is decoded.
TEST(Reader, EmptyOrTextOnlyRootIsADocument) {
  xml::XmlDocument empty = xmltest::parseOrFail("<?xml version=\"1.0\"?>\r\n<zelom3/>\r\n", false);
  EXPECT_EQ(empty.root.name(), "zelom3");
  EXPECT_TRUE(empty.root.children().empty());

  xml::XmlDocument text = xmltest::parseOrFail("<r a='1'>x &amp; y</r>", false);
  EXPECT_EQ(text.root.text(), "x & y");
  EXPECT_EQ(*xml::FindAttribute(text.root.attributes(), "a"), "1");
}

// Comments and CDATA outside the root are dropped. Inside it they are kept in place as their own
// kinds, with the comment's spaces intact and the CDATA text undecoded ("&amp;" stays).
TEST(Reader, KeepsCommentsAndCDataInPlaceDropsThemAtTopLevel) {
  const xml::XmlDocument doc = xmltest::parseOrFail(
      "<!-- top --><![CDATA[top]]><r><a/><!-- c --><![CDATA[<raw> &amp;]]><b/></r><!-- after -->",
      false);
  std::vector<std::pair<xml::XmlNodeKind, std::string>> seen;
  for (const xml::XmlNode& n : doc.root.children())
    seen.emplace_back(n.kind(), std::string(n.kind() == xml::XmlNodeKind::Element ? n.name() : n.text()));
  const std::vector<std::pair<xml::XmlNodeKind, std::string>> expected = {
      {xml::XmlNodeKind::Element, "a"},
      {xml::XmlNodeKind::Comment, " c "},
      {xml::XmlNodeKind::CData, "<raw> &amp;"},
      {xml::XmlNodeKind::Element, "b"},
  };
  EXPECT_EQ(seen, expected);
}

TEST(Reader, TextBeforeAChildIsDropped) {
  xml::XmlDocument doc = xmltest::parseOrFail("<r><a>x<b/></a></r>", false);
  const xml::XmlNode& a = *xml::FindChild(doc.root, "a");
  EXPECT_TRUE(a.text().empty());
  ASSERT_EQ(a.children().size(), 1u);
  EXPECT_EQ(a.children().front().name(), "b");
  EXPECT_EQ(doc.error, XmlError::TextBeforeChild);
}

// Attribute values are decoded once: "&amp;quot;" becomes "&quot;" and no more. In text only the
// five named entities are decoded; numeric ones, &nbsp; and an "&amp" without ";" stay as written.
// Script text is not decoded at all.
TEST(Reader, EntitiesDecodedOnceAndOnlyTheFive) {
  xml::XmlDocument doc = xmltest::parseOrFail(
      "<r v='&amp;quot;' w=\"&lt;&gt;&amp;&apos;&quot;\"><t>&amp;lt; &#65; &nbsp; &amp</t>"
      "<script>a &amp; b</script></r>",
      false);
  EXPECT_EQ(*xml::FindAttribute(doc.root.attributes(), "v"), "&quot;");
  EXPECT_EQ(*xml::FindAttribute(doc.root.attributes(), "w"), "<>&'\"");
  EXPECT_EQ(xml::FindChild(doc.root, "t")->text(), "&lt; &#65; &nbsp; &amp");
  const xml::XmlNode& script = *xml::FindChild(doc.root, "script");
  EXPECT_EQ(script.kind(), xml::XmlNodeKind::Script);
  EXPECT_EQ(script.text(), "a &amp; b");
}

// Spaces and a tab around "=", single quotes, and a quote of the other kind inside a value are all
// accepted. The processing instruction is skipped, and the stray "1 < 2" is dropped as text before
// a child. The closing tag may have blanks before ">".
TEST(Reader, TagsAttributesAndSkippedConstructs) {
  xml::XmlDocument doc = xmltest::parseOrFail(
      "<?xml-stylesheet href='s'?><r>\n"
      "  <a  x = \"1\"\ty='2' z=\"it's\" />\n"
      "  <?pi whatever?>1 < 2\n"
      "  <b flag other=\"ignored\"/>\n"
      "  <_c/>\n"
      "</r   >",
      false);
  std::vector<std::string> names;
  for (const xml::XmlNode& n : doc.root.children()) names.emplace_back(n.name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "_c"}));
  const xml::XmlAttributes& a = doc.root.children().front().attributes();
  EXPECT_EQ(a.size(), 3u);
  EXPECT_EQ(*xml::FindAttribute(a, "x"), "1");
  EXPECT_EQ(*xml::FindAttribute(a, "y"), "2");
  EXPECT_EQ(*xml::FindAttribute(a, "z"), "it's");
  // An attribute without "=" ends the list quietly.
  EXPECT_TRUE(xml::FindChild(doc.root, "b")->attributes().empty());
}

// utf8 is the value doc.utf8 must hold after a successful parse.
struct EncodingCase {
  const char* what;
  std::string_view text;
  bool assumeUtf8;
  bool utf8;
};

TEST(Reader, EncodingFromAssumptionMarkAndDeclaration) {
  const EncodingCase cases[] = {
      {"assumed", "<r/>", true, true},
      {"not assumed", "<r/>", false, false},
      {"declaration says utf-8", "<?xml version='1.0' encoding='UTF-8'?><r/>", true, true},
      {"capital opener", "<?XML version='1.0' encoding='utf-8'?><r/>", true, true},
      {"declaration without encoding", "<?xml version='1.0'?><r/>", true, false},
      {"declaration says Windows-1251", "<?xml version='1.0' encoding='Windows-1251'?><r/>", true, false},
      {"declaration ignored unless assumed", "<?xml version='1.0' encoding='utf-8'?><r/>", false, false},
      {"mark", "\xEF\xBB\xBF<r/>", false, true},
      {"mark then Windows-1251", "\xEF\xBB\xBF<?xml version='1.0' encoding='Windows-1251'?><r/>", true, false},
      {"mark kept when not assumed", "\xEF\xBB\xBF<?xml version='1.0' encoding='Windows-1251'?><r/>", false, true},
  };
  // With assumeUtf8 the document starts as UTF-8, and a declaration then decides: only encoding
  // utf-8, in any case, keeps it; no encoding or another one turns it off. Without the assumption
  // the declaration is ignored. A byte-order mark sets UTF-8, and a later declaration overrides it
  // only when UTF-8 was assumed.
  for (const auto& c : cases) {
    xml::XmlDocument doc;
    EXPECT_TRUE(xml::Parse(doc, c.text, c.assumeUtf8)) << c.what;
    EXPECT_EQ(doc.utf8, c.utf8) << c.what;
  }
}

// The tree holds Windows-1251 even for a UTF-8 file. The 600-byte name and values of several
// thousand bytes check that the conversion is not limited to short pieces.
TEST(Reader, Utf8FileIsConvertedWhateverTheLength) {
  const std::string word = xmltest::cp1251("Температура №1 «Север» ");
  std::string text;
  while (text.size() < 2000) text += word;
  const std::string longName(600, 'n');
  const std::string longValue = text + text;
  const std::string file = xmltest::utf8(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>\n<" + longName + " v=\"" + longValue + "\">" +
      text + "</" + longName + ">\n<!--" + word + "--><![CDATA[" + word + "]]></r>");
  xml::XmlDocument doc = xmltest::parseOrFail(file, true);
  const xml::XmlNode* node = xml::FindChild(doc.root, longName);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->text(), text);
  EXPECT_EQ(*xml::FindAttribute(node->attributes(), "v"), longValue);
  // The second child of r is the comment, converted the same way as text.
  EXPECT_EQ(std::next(doc.root.children().begin())->text(), word);
  EXPECT_EQ(doc.root.children().back().text(), word);
}

TEST(Reader, InvalidUtf8TextIsKeptAsItStands) {
  xml::XmlDocument doc = xmltest::parseOrFail("<r><a>\xCF\xF0\xE8</a></r>", true);
  EXPECT_EQ(xml::FindChild(doc.root, "a")->text(), "\xCF\xF0\xE8");
}

// When the declaration names Windows-1251, the single bytes pass through unchanged even though
// UTF-8 was assumed.
TEST(Reader, Windows1251DeclarationLoadsSingleByteValues) {
  const std::string value = xmltest::cp1251("Привет");
  xml::XmlDocument doc = xmltest::parseOrFail(
      "<?xml version=\"1.0\" encoding=\"Windows-1251\"?><r><a v=\"" + value + "\"/></r>", true);
  EXPECT_EQ(*xml::FindAttribute(xml::FindChild(doc.root, "a")->attributes(), "v"), value);
}

// Once the root closes, parsing stops, so trailing garbage or a second closing tag is never
// examined.
TEST(Reader, NothingAfterTheRootIsRead) {
  for (std::string_view text : {"<r/><<<garbage", "<r></r></x>", "<r><a/></r>\n<?xml <!-- <![CDATA["}) {
    xml::XmlDocument doc;
    EXPECT_TRUE(xml::Parse(doc, text, false)) << text;
    EXPECT_EQ(doc.root.name(), "r");
  }
}

// The doctype is stored without its "<!" and ">". A second Parse on the same document clears it
// and replaces the root.
TEST(Reader, DoctypeIsKeptAndParsingResetsTheDocument) {
  xml::XmlDocument doc = xmltest::parseOrFail("<!DOCTYPE zelom><r><a/></r>", false);
  EXPECT_EQ(doc.doctype, "DOCTYPE zelom");
  ASSERT_TRUE(xml::Parse(doc, "<s/>", true));
  EXPECT_TRUE(doc.doctype.empty());
  EXPECT_EQ(doc.root, xml::XmlNode("s"));
}

// A NUL byte counts as the end of the text. After the root it changes nothing; inside an element
// it truncates the document; at the start it leaves no root at all.
TEST(Reader, NulEndsTheText) {
  xml::XmlDocument doc;
  EXPECT_TRUE(xml::Parse(doc, "<r/>\0<garbage"sv, false));
  EXPECT_FALSE(xml::Parse(doc, "<r><a>x\0</a></r>"sv, false));
  EXPECT_EQ(doc.error, XmlError::TextBeforeChild);
  EXPECT_FALSE(xml::Parse(doc, "\0<r/>"sv, false));
  EXPECT_EQ(doc.error, XmlError::NoRoot);
}

// The failure comes at d's unquoted value. By then a and b, with b's child c, are already in the
// tree, and d is not.
TEST(Reader, FailureKeepsWhatWasRead) {
  xml::XmlDocument doc;
  EXPECT_FALSE(xml::Parse(doc, "<r><a/><b><c/></b><d x=1/></r>", false));
  EXPECT_EQ(doc.error, XmlError::BadAttributeValue);
  ASSERT_EQ(doc.root.children().size(), 2u);
  EXPECT_EQ(doc.root.children().back().children().size(), 1u);
}

// Every prefix of a document, each in a heap block of exactly its size, so that the sanitizer
// build catches any read past the end.
TEST(Reader, EveryTruncationFailsCleanly) {
  // The text ends with "</r>\r\n", so only the last two prefixes (the full text, and the text
  // without its final CRLF) close the root and parse.
  const std::string text =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!DOCTYPE d>\r\n<r a=\"1\" b='2'>\r\n"
      "  <x>t &amp; u</x><!-- c --><![CDATA[d]]><y z=\"\xD0\x90\"/><script>s</script>\r\n</r>\r\n";
  for (std::size_t n = 0; n <= text.size(); ++n) {
    std::vector<char> bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    xml::XmlDocument doc;
    // The pointer-and-size overload, so the parser sees exactly n bytes with no terminator after
    // them.
    const bool ok = xml::Parse(doc, bytes.data(), bytes.size(), true);
    if (!ok) {
      EXPECT_NE(doc.error, XmlError::None) << n;
    }
    EXPECT_EQ(ok, n >= text.size() - 2) << n;
  }
}

// Builds depth nested "a" elements around one empty "b".
std::string nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  text += "<b/>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

// Counts the nodes along the first-child chain that have children. For nested(d) the root is the
// outermost "a", so the result is d.
int depthOf(const xml::XmlNode& root) {
  int depth = 0;
  for (const xml::XmlNode* n = &root; !n->children().empty(); n = &n->children().front()) ++depth;
  return depth;
}

// Reading, writing and freeing work without recursion, so nesting is bounded by memory alone.
TEST(Reader, DeepNestingNeedsNoStack) {
  const xml::XmlDocument deep = xmltest::parseOrFail(nested(200000), false);
  EXPECT_EQ(depthOf(deep.root), 200000);
  // Copying, comparing and assigning such a tree needs no stack either.
  xml::XmlNode copy = deep.root;
  EXPECT_EQ(depthOf(copy), 200000);
  EXPECT_TRUE(copy == deep.root);
  // Setting text on a node deep inside the copy must be enough to make the comparison fail.
  copy.children().front().setText("changed");
  EXPECT_FALSE(copy == deep.root);
  copy = deep.root;
  EXPECT_TRUE(copy == deep.root);

  const xml::XmlDocument doc = xmltest::parseOrFail(nested(3000), false);
  // A round trip through the writer at a depth of 3000 must keep every level.
  const xml::XmlDocument again = xmltest::parseOrFail(xml::writeToString(doc), true);
  EXPECT_EQ(depthOf(again.root), 3000);
}

// loadFile reports an open failure through systemError (here ENOENT). A parse failure leaves
// systemError at 0 and gives the line and code instead. TEST_DATA_DIR must point at the test data.
TEST(Reader, LoadFileReportsOpenErrorsAndParseErrors) {
  xml::XmlDocument doc;
  const xml::XmlLoadStatus missing = xml::loadFile(doc, "/nonexistent/zelom.xml", true);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.systemError, ENOENT);

  const char* dir = std::getenv("TEST_DATA_DIR");
  ASSERT_NE(dir, nullptr);
  const xml::XmlLoadStatus sample = xml::loadFile(doc, std::string(dir) + "/sample-config.xml", true);
  EXPECT_TRUE(sample.ok()) << sample.line << " " << static_cast<int>(sample.error);
  EXPECT_FALSE(doc.utf8);
  EXPECT_EQ(doc.root.name(), "zelom3");

  const std::string path = ::testing::TempDir() + "bad.xml";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before loadFile reads it.
  std::ofstream(path) << "<r>\n<a x=1/>\n</r>\n";
  const xml::XmlLoadStatus bad = xml::loadFile(doc, path, false);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.systemError, 0);
  EXPECT_EQ(bad.line, 2u);
  EXPECT_EQ(bad.error, XmlError::BadAttributeValue);
}

}  // namespace
