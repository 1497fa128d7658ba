// Round trip over generated pairs: the difference from A to B applied to A gives B, as the
// tool writes B (synthesised names, SVG numbering), in both encodings and with every option;
// and the indexed matching writes the same bytes as the plain scans.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "configgen.h"
#include "corvid/deepstack.h"
#include "corvid/diffapplier.h"
#include "corvid/diffcreator.h"
#include "corvid/driver.h"
#include "corvid/marks.h"
#include "corvid/normalisation.h"
#include "corvidtest.h"
#include "xml/xmlfile.h"

namespace {

class SilentReporter : public corvid::Reporter {
 public:
  void error(const std::string& text) override { ADD_FAILURE() << text; }
  void information(const std::string&) override {}
};

// The first line where two texts differ, with its neighbours, instead of two whole files.
std::string firstDifference(const std::string& got, const std::string& want) {
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  const std::size_t from = got.rfind('\n', at > 300 ? at - 300 : 0);
  const std::size_t start = from == std::string::npos ? 0 : from;
  return "result:\n" + got.substr(start, 600) + "\nexpected:\n" + want.substr(start, 600);
}

TEST(RoundTrip, GeneratedPairs) {
  const std::string dir = corvidtest::tempFolder();
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    corvidgen::ConfigGenerator generator(seed);
    xml::XmlDocument a = generator.source(400 + seed * 40, 60);
    xml::XmlDocument b = generator.changed(a, 0.02 + (seed % 5) * 0.03);
    a.utf8 = seed % 2;
    b.utf8 = seed % 3 == 0;
    ASSERT_EQ(xml::saveFile(a, dir + "a.xml", true), 0);
    ASSERT_EQ(xml::saveFile(b, dir + "b.xml", true), 0);

    corvid::Options options;
    options.sourcePath = dir + "a.xml";
    options.changedPath = dir + "b.xml";
    options.diffCreatePath = options.diffApplyPath = dir + "d.xml";
    options.resultPath = dir + "r.xml";
    options.utf8 = seed % 4 < 2;
    options.attributesOnly = seed % 3 == 1;
    options.removeBeforeAdd = seed % 5 == 2;

    SilentReporter reporter;
    corvid::Driver driver(reporter);
    ASSERT_EQ(driver.createDifference(options, false), corvid::Driver::Outcome::Written);
    ASSERT_EQ(driver.applyDifference(options, false), corvid::Driver::Outcome::Written);

    xml::XmlDocument normalB;
    ASSERT_TRUE(driver.loadDocument(options.changedPath, normalB));
    corvid::KeySynthesis(normalB);
    ASSERT_TRUE(driver.writeDocument(dir + "b-normal.xml", normalB, options.utf8));
    const std::string result = corvidtest::readFile(dir + "r.xml");
    const std::string difference = corvidtest::readFile(dir + "d.xml");
    const std::string expected = corvidtest::readFile(dir + "b-normal.xml");
    ASSERT_TRUE(result == expected) << firstDifference(result, expected) << "\ndifference:\n"
                                    << difference.substr(0, 3000);

    // The plain scans are the reference for the index.
    driver.setMatching(corvid::Matching::Linear);
    options.diffCreatePath = options.diffApplyPath = dir + "d-linear.xml";
    options.resultPath = dir + "r-linear.xml";
    ASSERT_EQ(driver.createDifference(options, false), corvid::Driver::Outcome::Written);
    ASSERT_EQ(driver.applyDifference(options, false), corvid::Driver::Outcome::Written);
    EXPECT_EQ(corvidtest::readFile(dir + "d-linear.xml"), difference);
    EXPECT_EQ(corvidtest::readFile(dir + "r-linear.xml"), result);

    if (seed % 8 == 0) {
      EXPECT_TRUE(corvidtest::wellFormed(dir + "r.xml"));
      EXPECT_TRUE(corvidtest::wellFormed(dir + "d.xml", true));
    }
  }
}

// Larger lists than the index's threshold, many changes, duplicate-free keys: the two matching
// forms agree on the difference and the result byte for byte.
TEST(RoundTrip, IndexAgreesOnLongLists) {
  const std::string dir = corvidtest::tempFolder();
  corvidgen::ConfigGenerator generator(99);
  xml::XmlDocument a = generator.source(6000, 1500);
  xml::XmlDocument b = generator.changed(a, 0.1);
  ASSERT_EQ(xml::saveFile(a, dir + "a.xml", true), 0);
  ASSERT_EQ(xml::saveFile(b, dir + "b.xml", true), 0);
  std::string outputs[2][2];
  for (int linear = 0; linear < 2; ++linear) {
    corvid::Options options;
    options.sourcePath = dir + "a.xml";
    options.changedPath = dir + "b.xml";
    options.diffCreatePath = options.diffApplyPath = dir + "d" + std::to_string(linear) + ".xml";
    options.resultPath = dir + "r" + std::to_string(linear) + ".xml";
    SilentReporter reporter;
    corvid::Driver driver(reporter);
    driver.setMatching(linear ? corvid::Matching::Linear : corvid::Matching::Indexed);
    ASSERT_EQ(driver.createDifference(options, false), corvid::Driver::Outcome::Written);
    ASSERT_EQ(driver.applyDifference(options, false), corvid::Driver::Outcome::Written);
    outputs[linear][0] = corvidtest::readFile(options.diffCreatePath);
    outputs[linear][1] = corvidtest::readFile(options.resultPath);
  }
  EXPECT_EQ(outputs[0][0], outputs[1][0]);
  EXPECT_EQ(outputs[0][1], outputs[1][1]);
  EXPECT_GT(outputs[0][0].size(), 1000u);
}

}  // namespace

namespace {

// A chain of nested elements, built and inspected without recursion.
xml::XmlDocument chain(std::size_t depth, const char* leafValue) {
  xml::XmlDocument doc;
  doc.root.setName("zelom3");
  xml::XmlNode* node = &doc.root;
  for (std::size_t i = 0; i < depth; ++i) node = &node->children().emplace_back("a");
  node->children().emplace_back("b").attributes().set("x", leafValue);
  return doc;
}

const xml::XmlNode& bottom(const xml::XmlNode& root) {
  const xml::XmlNode* node = &root;
  while (!node->children().empty()) node = &node->children().front();
  return *node;
}

// Far deeper than a default stack holds frame by frame: creation and application still run.
TEST(DeepNesting, CreatesAndAppliesAcrossTheWholeDepth) {
  const std::size_t depth = 60000;
  xml::XmlDocument a = chain(depth, "1");
  xml::XmlDocument b = chain(depth, "2");
  ASSERT_EQ(corvid::treeDepth(a.root), depth + 1);
  corvid::runForDepth(depth, [&] { corvid::DiffCreator(false).create(a, b); });
  EXPECT_EQ(bottom(a.root).attributes().find(corvid::kAttrCompare), std::optional<std::string_view>("*"));
  xml::XmlDocument s = chain(depth, "1");
  corvid::runForDepth(depth, [&] { corvid::DiffApplier(false).apply(s, a); });
  EXPECT_EQ(bottom(s.root).attributes().find("x"), std::optional<std::string_view>("2"));
  EXPECT_EQ(bottom(s.root).attributes().size(), 1u);
}

}  // namespace
