// The writer: exact text for the cases that matter, both encodings, and round trips. Every
// document written here also goes through xmllint (helpers.cpp) in both encodings.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "helpers.h"
#include "xml/xml.h"

namespace {

// Writes the declaration and then the root at depth 0. convert selects UTF-8 output bytes, while
// the declaration's encoding follows doc.utf8, so the two can be set apart.
std::string write(const xml::XmlDocument& doc, bool convert, bool wrap = false) {
  std::string out;
  xml::XmlWriter writer(out);
  writer.setConvert(convert);
  writer.setWrapAttributes(wrap);
  EXPECT_TRUE(writer.WriteDeclaration(doc));
  EXPECT_TRUE(writer.WriteNode(doc, doc.root, 0));
  return out;
}

// Binary mode, so the CRLF line ends the writer produces are compared byte for byte.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The test is marked failed when TEST_DATA_DIR is unset, and "." stands in so that no std::string
// is built from a null pointer.
std::string sampleConfig() {
  const char* dir = std::getenv("TEST_DATA_DIR");
  EXPECT_NE(dir, nullptr);
  return readFile(std::string(dir ? dir : ".") + "/sample-config.xml");
}

// The declaration has a space before "?>", every line ends in CRLF, and an empty root closes
// itself.
TEST(Writer, EmptyRootIsTwoLines) {
  xml::XmlDocument doc;
  doc.root.setName("zelom3");
  EXPECT_EQ(xmltest::writeBoth(doc),
            "<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n<zelom3/>\r\n");
  doc.utf8 = true;
  EXPECT_EQ(write(doc, true), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<zelom3/>\r\n");
}

// &, <, > and the double quote are escaped in both attributes and text; the single quote is not.
// The tree is left unchanged, and a second write gives the same text.
TEST(Writer, EscapesCopiesAndLeavesTheTreeAlone) {
  xml::XmlDocument doc;
  doc.root.setName("r");
  doc.root.attributes().add("v", "1 < 2 & \"3\" 'x' >");
  doc.root.setText("a<b>&\"c\"'");
  const std::string once = xmltest::writeBoth(doc);
  EXPECT_EQ(once,
            "<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n"
            "<r v=\"1 &lt; 2 &amp; &quot;3&quot; 'x' &gt;\">a&lt;b&gt;&amp;&quot;c&quot;'</r>\r\n");
  EXPECT_EQ(*xml::FindAttribute(doc.root.attributes(), "v"), "1 < 2 & \"3\" 'x' >");
  EXPECT_EQ(xmltest::writeBoth(doc), once);
}

// Elements are indented two spaces per level, while comments and CDATA start at column 0. Script
// text is written without escaping, and an element with children writes no text of its own.
TEST(Writer, IndentationKindsAndLineEnds) {
  xml::XmlDocument doc;
  doc.doctype = "DOCTYPE r";
  doc.root.setName("r");
  xml::XmlNode& a = doc.root.children().emplace_back("a");
  a.children().emplace_back("leaf").setText("x");
  a.children().emplace_back("", xml::XmlNodeKind::Comment).setText(" note ");
  a.children().emplace_back("", xml::XmlNodeKind::CData).setText("<raw> & \"q\"");
  a.children().emplace_back("script", xml::XmlNodeKind::Script).setText("if (a &amp;&amp; b)");
  a.setText("dropped: an element with children writes no text");
  doc.root.children().emplace_back("b").attributes().add("k", "v");
  EXPECT_EQ(xmltest::writeBoth(doc),
            "<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n"
            "<!DOCTYPE r>\r\n"
            "<r>\r\n"
            "  <a>\r\n"
            "    <leaf>x</leaf>\r\n"
            "<!-- note -->\r\n"
            "<![CDATA[<raw> & \"q\"]]>\r\n"
            "    <script>if (a &amp;&amp; b)</script>\r\n"
            "  </a>\r\n"
            "  <b k=\"v\"/>\r\n"
            "</r>\r\n");
}

// Depth 2 gives four spaces. The output is appended to what the string already holds.
TEST(Writer, NodeAtADepthAndAppendingToExistingText) {
  xml::XmlDocument doc;
  xml::XmlNode leaf("a");
  leaf.setText("x");
  std::string out = "before\r\n";
  xml::XmlWriter writer(out);
  EXPECT_TRUE(writer.WriteNode(doc, leaf, 2));
  EXPECT_EQ(out, "before\r\n    <a>x</a>\r\n");
}

// The attribute name, the long value and the text all pass through the conversion. Reading the
// result back with UTF-8 assumed must restore the same tree.
TEST(Writer, ConvertsEveryPieceToUtf8WhateverItsLength) {
  xml::XmlDocument doc;
  doc.utf8 = true;
  doc.root.setName("Config");  // element names start with an ASCII letter or "_"
  const std::string longValue = xmltest::cp1251(std::string(150, 'z') + "Значение №1 ±" + std::string(150, 'z'));
  doc.root.attributes().add(xmltest::cp1251("имя"), longValue);
  doc.root.setText(xmltest::cp1251("Текст «в кавычках» — ё"));
  const std::string text = write(doc, true);
  EXPECT_EQ(text, xmltest::utf8("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<Config " +
                                xmltest::cp1251("имя") + "=\"" + longValue + "\">" +
                                xmltest::cp1251("Текст «в кавычках» — ё</Config>\r\n")));
  EXPECT_EQ(xmltest::xmllintComplaint(text), "");
  const xml::XmlDocument back = xmltest::parseOrFail(text, true);
  EXPECT_EQ(back.root, doc.root);

  // Output gathered in many pieces, some elements larger than any piece: every byte arrives
  // once and in order.
  xml::XmlDocument big;
  big.utf8 = true;
  big.root.setName("Big");
  std::string huge;
  while (huge.size() < 3'000'000) huge += xmltest::cp1251("Большой текст & <разметка> ") + std::to_string(huge.size());
  for (int i = 0; i < 20000; ++i) big.root.children().emplace_back("Item").setText(xmltest::cp1251("Пункт ") + std::to_string(i));
  big.root.children().emplace_back("Huge").setText(huge);
  big.root.children().emplace_back("After").setText("end");
  // Written without conversion, although big.utf8 is set, and then read back with UTF-8 assumed.
  // The whole tree must still compare equal.
  const xml::XmlDocument bigBack = xmltest::parseOrFail(write(big, false), true);
  EXPECT_TRUE(bigBack.root == big.root);
}

TEST(Writer, WrapsLongAttributeListsAfter230Bytes) {
  xml::XmlDocument doc;
  doc.root.setName("r");
  for (int i = 0; i < 8; ++i)
    doc.root.attributes().add("attr" + std::to_string(i), std::string(60, static_cast<char>('a' + i)));
  const std::string text = xmltest::writeBoth(doc, true);
  // Each attribute takes 1 + 5 + 2 + 60 + 1 = 69 bytes: the fourth brings the run to 276, so
  // a break comes before the fifth, and again four attributes later.
  std::string expected = "<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n<r";
  for (int i = 0; i < 8; ++i) {
    // The break before the fifth attribute is a CRLF followed by three spaces.
    if (i == 4) expected += "\r\n   ";
    expected += " attr" + std::to_string(i) + "=\"" + std::string(60, static_cast<char>('a' + i)) + "\"";
  }
  expected += "/>\r\n";
  EXPECT_EQ(text, expected);
  // Without wrapping no break appears, and both forms read back to the same tree.
  const std::string unwrapped = xmltest::writeBoth(doc, false);
  EXPECT_EQ(unwrapped.find("\r\n   "), std::string::npos);
  EXPECT_EQ(xmltest::parseOrFail(text, true).root, xmltest::parseOrFail(unwrapped, true).root);
}

// The CDATA must be written raw, on a line of its own, and read back as CDATA, not as text.
TEST(Writer, CDataAndCommentsReadBackInTheirForm) {
  const xml::XmlDocument doc =
      xmltest::parseOrFail("<r><![CDATA[a < b & c]]><!-- note --><x>1</x></r>", true);
  const std::string text = xmltest::writeBoth(doc);
  EXPECT_NE(text.find("<![CDATA[a < b & c]]>\r\n"), std::string::npos);
  const xml::XmlDocument back = xmltest::parseOrFail(text, true);
  EXPECT_EQ(back.root, doc.root);
  EXPECT_EQ(back.root.children().front().kind(), xml::XmlNodeKind::CData);
}

// The sample is written in each encoding, read back to the original tree, and written again to
// byte-identical text. The deep Item checks that the degree sign is kept as Windows-1251.
TEST(Writer, SampleConfigurationRoundTripsInBothEncodings) {
  const xml::XmlDocument original = xmltest::parseOrFail(sampleConfig(), true);
  ASSERT_FALSE(original.utf8);
  for (const bool utf8 : {false, true}) {
    xml::XmlDocument doc = original;
    doc.utf8 = utf8;
    const std::string text = xml::writeToString(doc, utf8);
    EXPECT_EQ(xmltest::xmllintComplaint(text), "");
    const xml::XmlDocument back = xmltest::parseOrFail(text, true);
    EXPECT_EQ(back.utf8, utf8);
    EXPECT_EQ(back.root, original.root);
    EXPECT_EQ(xml::writeToString(back, utf8), text);
  }
  const xml::XmlNode* item = xml::FindChild(
      *xml::FindChild(*xml::FindChild(*xml::FindChild(original.root, "Objects"), "Object"), "Channels"),
      "Item");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(*xml::FindAttribute(item->attributes(), "unit"), xmltest::cp1251("°C"));
}

// saveFile returns 0 on success and nonzero when the directory does not exist. The file must hold
// exactly what writeToString gives with its default arguments.
TEST(Writer, SaveFileWritesWhatWriteToStringGives) {
  xml::XmlDocument doc = xmltest::parseOrFail(sampleConfig(), true);
  doc.utf8 = true;
  const std::string path = ::testing::TempDir() + "saved.xml";
  ASSERT_EQ(xml::saveFile(doc, path), 0);
  EXPECT_EQ(readFile(path), xml::writeToString(doc));
  EXPECT_NE(xml::saveFile(doc, "/nonexistent/dir/saved.xml"), 0);
}

TEST(Writer, XmllintIsInstalled) {
  // A known-bad document must draw a complaint, showing that the xmllint checks in the other tests
  // did run.
  if (!xmltest::haveXmllint()) GTEST_SKIP() << "xmllint not installed; outputs were not checked";
  EXPECT_NE(xmltest::xmllintComplaint("<a><b></a>"), "");
}

}  // namespace
