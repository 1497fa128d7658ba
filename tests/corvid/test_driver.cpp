// The driver: loading and writing with the tool's messages, the replace-on-success write, the
// create and apply operations, the automatic mode, and the command line.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "corvid/commandline.h"
#include "corvid/driver.h"
#include "corvidtest.h"

namespace {

// Keeps every error and information message in arrival order, so tests can compare the exact texts
// and count them.
class RecordingReporter : public corvid::Reporter {
 public:
  void error(const std::string& text) override { errors.push_back(text); }
  void information(const std::string& text) override { infos.push_back(text); }
  std::vector<std::string> errors;
  std::vector<std::string> infos;
};

// Binary mode writes the bytes unchanged, including "\r\n" line ends and single-byte encoded text.
// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the next line reads it.
void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// F_OK only asks whether the path exists, so this is also true for a folder.
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Lists every name in the folder except "." and "..". It gives an empty list when the folder
// cannot be opened. The write test uses it to prove a failed write left no extra file behind.
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    }
    ::closedir(dir);
  }
  return names;
}

class DriverTest : public ::testing::Test {
 protected:
  // Each test gets a fresh folder. a.xml declares Windows-1251 and has a single-byte attribute
  // value. b.xml is utf-8 and differs from it in an attribute, a child, a text value, the SVG
  // process and one extra element, so creating a difference has work to do.
  void SetUp() override {
    dir = corvidtest::tempFolder();
    put(dir + "a.xml",
        "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<zelom3 v=\"1\">\r\n"
        "  <P name=\"p\"><C name=\"c1\"/><C name=\"c2\"/></P>\r\n  <K name=\"k\" t=\"\xCF\xF0\xE8\xE2\xE5\xF2\"/>\r\n"
        "  <SVG><Item name=\"i\" type=\"t\" process=\"svg3\"/></SVG>\r\n</zelom3>\r\n");
    put(dir + "b.xml",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<zelom3 v=\"1\">\r\n"
        "  <P name=\"p\" x=\"1\"><C name=\"c1\"/></P>\r\n  <K name=\"k\" t=\"Пока\"/>\r\n"
        "  <SVG><Item name=\"i\" type=\"t\" process=\"svg9\"/></SVG>\r\n  <N name=\"новый\">текст</N>\r\n</zelom3>\r\n");
    options.sourcePath = dir + "a.xml";
    options.changedPath = dir + "b.xml";
    // Creation and application share one path, so applyDifference reads exactly what
    // createDifference wrote.
    options.diffCreatePath = options.diffApplyPath = dir + "d.xml";
    options.resultPath = dir + "r.xml";
  }

  std::string dir;
  corvid::Options options;
  RecordingReporter reporter;
  // Members are built in declaration order, so the reporter already exists when the driver is
  // given it.
  corvid::Driver driver{reporter};
};

TEST_F(DriverTest, LoadReportsTheFileOrTheXmlError) {
  xml::XmlDocument doc;
  // A missing file and a malformed one each give false and exactly one error. The XML error adds
  // "\r\n" and the parser's line (2, where "</b>" closes "<a>") and code.
  EXPECT_FALSE(driver.loadDocument(dir + "missing.xml", doc));
  put(dir + "bad.xml", "<r>\n<a></b>\n</r>");
  EXPECT_FALSE(driver.loadDocument(dir + "bad.xml", doc));
  ASSERT_EQ(reporter.errors.size(), 2u);
  EXPECT_EQ(reporter.errors[0], "Ошибка открытия файла " + dir + "missing.xml");
  EXPECT_EQ(reporter.errors[1], "Ошибка открытия XML " + dir + "bad.xml\r\nСтрока 2, код 4");
}

TEST_F(DriverTest, WriteReplacesTheTargetOnlyWhenComplete) {
  xml::XmlDocument doc = corvidtest::load("<r><SVG><Item process=\"x\"/></SVG><E a=\"Ж\"/></r>");
  // The expected output shows an empty root name written as zelom3. It also shows the SVG process
  // renumbered to svg1 rather than kept as "x".
  doc.root.setName("");
  put(dir + "out.xml", "old");
  ::chmod((dir + "out.xml").c_str(), 0640);
  // The third argument chooses the encoding: true writes a utf-8 declaration, false a Windows-1251
  // one.
  ASSERT_TRUE(driver.writeDocument(dir + "out.xml", doc, true));
  EXPECT_EQ(corvidtest::readFile(dir + "out.xml"),
            "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<zelom3>\r\n  <SVG>\r\n"
            "    <Item process=\"svg1\"/>\r\n  </SVG>\r\n  <E a=\"Ж\"/>\r\n</zelom3>\r\n");
  struct stat info {};
  ASSERT_EQ(::stat((dir + "out.xml").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  ASSERT_TRUE(driver.writeDocument(dir + "out1251.xml", doc, false));
  EXPECT_NE(corvidtest::readFile(dir + "out1251.xml").find("encoding=\"Windows-1251\""), std::string::npos);
  // In the Windows-1251 file the non-ASCII attribute value becomes one byte.
  EXPECT_NE(corvidtest::readFile(dir + "out1251.xml").find("a=\"\xC6\""), std::string::npos);
  EXPECT_TRUE(corvidtest::wellFormed(dir + "out.xml"));
  EXPECT_TRUE(corvidtest::wellFormed(dir + "out1251.xml"));

  // A target that cannot be replaced: message, no temporary file left, the target unchanged.
  ::mkdir((dir + "taken").c_str(), 0755);
  // A folder with content stands where the file should go, so the replace step must fail and leave
  // the folder's content untouched.
  put(dir + "taken/inside", "keep");
  EXPECT_FALSE(driver.writeDocument(dir + "taken", doc, false));
  EXPECT_FALSE(driver.writeDocument(dir + "nofolder/out.xml", doc, false));
  ASSERT_EQ(reporter.errors.size(), 2u);
  EXPECT_EQ(reporter.errors[0], "Ошибка создания файла " + dir + "taken");
  EXPECT_EQ(reporter.errors[1], "Ошибка создания файла " + dir + "nofolder/out.xml");
  EXPECT_EQ(corvidtest::readFile(dir + "taken/inside"), "keep");
  // Exactly five names means neither failed write left a temporary file.
  EXPECT_EQ(entries(dir).size(), 5u);  // a, b, out, out1251, taken

  // A symbolic link is written through, not replaced.
  ::symlink((dir + "out.xml").c_str(), (dir + "link.xml").c_str());
  // The path stays a link after the write (lstat), and the new content lands in out.xml. It then
  // equals out1251.xml, which was written from the same document in the same encoding.
  ASSERT_TRUE(driver.writeDocument(dir + "link.xml", doc, false));
  struct stat linkInfo {};
  ASSERT_EQ(::lstat((dir + "link.xml").c_str(), &linkInfo), 0);
  EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
  EXPECT_EQ(corvidtest::readFile(dir + "out.xml"), corvidtest::readFile(dir + "out1251.xml"));
}

TEST_F(DriverTest, CreateThenApplyGivesTheChangedFile) {
  // With the second argument true, each successful operation reports one information message and
  // nothing else.
  EXPECT_EQ(driver.createDifference(options, true), corvid::Driver::Outcome::Written);
  EXPECT_EQ(driver.applyDifference(options, true), corvid::Driver::Outcome::Written);
  EXPECT_EQ(reporter.infos, (std::vector<std::string>{"Выполнено", "Выполнено"}));
  EXPECT_TRUE(reporter.errors.empty());
  EXPECT_TRUE(corvidtest::wellFormed(dir + "d.xml", true));
  EXPECT_TRUE(corvidtest::wellFormed(dir + "r.xml"));
  // The result equals the changed file written by the tool (SVG numbered afresh).
  xml::XmlDocument b;
  ASSERT_TRUE(driver.loadDocument(options.changedPath, b));
  // The driver's own writing normalises b the same way the result was written, so a byte
  // comparison is fair. b.xml as stored would differ, for example in its SVG numbering.
  ASSERT_TRUE(driver.writeDocument(dir + "b-normal.xml", b, false));
  EXPECT_EQ(corvidtest::readFile(dir + "r.xml"), corvidtest::readFile(dir + "b-normal.xml"));
  // Marks of this name must not reach the written difference.
  EXPECT_EQ(corvidtest::readFile(dir + "d.xml").find("@check"), std::string::npos);
}

TEST_F(DriverTest, FailedLoadsWriteNothing) {
  // Truncated XML fails to load, so creation stops before anything is written.
  put(dir + "broken.xml", "<zelom3><P name=\"p\">");
  options.changedPath = dir + "broken.xml";
  EXPECT_EQ(driver.createDifference(options, true), corvid::Driver::Outcome::LoadFailed);
  EXPECT_FALSE(exists(dir + "d.xml"));
  options.changedPath = dir + "b.xml";
  // A missing items file also counts as a failed load and writes no difference.
  options.itemsPath = dir + "no-items.xml";
  EXPECT_EQ(driver.createDifference(options, true), corvid::Driver::Outcome::LoadFailed);
  EXPECT_FALSE(exists(dir + "d.xml"));
  EXPECT_EQ(reporter.errors.size(), 2u);
  EXPECT_TRUE(reporter.infos.empty());
  // d.xml was never created, so application fails at loading and no result appears.
  EXPECT_EQ(driver.applyDifference(options, false), corvid::Driver::Outcome::LoadFailed);
  EXPECT_FALSE(exists(dir + "r.xml"));
}

TEST_F(DriverTest, AutomaticModeCreatesThenAppliesAndStopsAtAFailure) {
  // With both switches on, the automatic run creates and then applies the difference. In this mode
  // it reports no information messages.
  options.autoCreate = options.autoApply = true;
  EXPECT_EQ(driver.runAutomatic(options), corvid::Driver::Outcome::Written);
  EXPECT_TRUE(exists(dir + "r.xml"));
  EXPECT_TRUE(reporter.infos.empty());

  // The difference cannot be written: the old difference file must not be applied.
  ::unlink((dir + "r.xml").c_str());
  // The first run left a d.xml in place. Writing the new difference fails, so the run must stop
  // with WriteFailed rather than apply that stale file.
  options.diffCreatePath = dir + "nofolder/d.xml";
  EXPECT_EQ(driver.runAutomatic(options), corvid::Driver::Outcome::WriteFailed);
  EXPECT_FALSE(exists(dir + "r.xml"));
}

TEST(CommandLine, ReadsTheDialogsArguments) {
  using corvid::CommandLine;
  // Each value is glued to its flag, and "-d" sets both difference paths. "-M/ignored" does not
  // set the source. The unknown "-x" stops parsing, so "-m/late" never replaces "/cfg.xml".
  auto line = CommandLine::parse({"-m/cfg.xml", "-c/new.xml", "-i/it.xml", "-d/out.xml", "-r/res.xml",
                                  "-utf8", "-sadd", "-difattr", "-acmp", "-adiff", "-M/ignored", "-x", "-m/late"});
  EXPECT_TRUE(line.stoppedEarly());
  // Automatic mode stays off even though "-acmp" and "-adiff" were read, because parsing stopped
  // early.
  EXPECT_FALSE(line.automatic());
  const corvid::Options& o = line.options();
  EXPECT_EQ(o.sourcePath, "/cfg.xml");
  EXPECT_EQ(o.changedPath, "/new.xml");
  EXPECT_EQ(o.itemsPath, "/it.xml");
  EXPECT_EQ(o.diffCreatePath, "/out.xml");
  EXPECT_EQ(o.diffApplyPath, "/out.xml");
  EXPECT_EQ(o.resultPath, "/res.xml");
  EXPECT_TRUE(o.utf8 && o.removeBeforeAdd && o.attributesOnly && o.autoCreate && o.autoApply);

  EXPECT_TRUE(CommandLine::parse({"-mcfg.xml", "-acmp"}).automatic());
  EXPECT_TRUE(CommandLine::parse({"-adiff"}).automatic());
  // Flags match exactly and by case, so none of these spellings turns on automatic mode.
  EXPECT_FALSE(CommandLine::parse({"-m/a", "-ACMP", "--acmp", "-acmp2"}).automatic());
  // A "-m" with no path and a bare "-ж" both keep automatic mode off, while "-mж" is read as a
  // source path.
  EXPECT_FALSE(CommandLine::parse({"-acmp", "-m"}).automatic());
  EXPECT_FALSE(CommandLine::parse({"-acmp", "-ж"}).automatic());  // two characters, four bytes
  EXPECT_TRUE(CommandLine::parse({"-acmp", "-mж"}).automatic());
  // When a flag repeats, the last value wins.
  EXPECT_EQ(CommandLine::parse({"-m/a", "-m/b"}).options().sourcePath, "/b");
  EXPECT_EQ(CommandLine::parse({"-m"}).options().sourcePath, "");

  // Parsing over existing options keeps paths the line does not give. It still clears switches the
  // line does not set: utf8 was true before and is false after.
  corvid::Options before;
  before.utf8 = true;
  before.sourcePath = "/kept";
  EXPECT_FALSE(CommandLine::parse({"-acmp"}, before).options().utf8);
  EXPECT_EQ(CommandLine::parse({"-acmp"}, before).options().sourcePath, "/kept");
}

TEST(CommandLine, HelpTextLines) {
  // The separator passed in joins the lines. The text starts with the "-m" line, and each
  // automatic-mode block is preceded by an empty line, the "-adiff" block ending the text.
  const std::string help = corvid::CommandLine::helpText("\r\n");
  EXPECT_EQ(help.substr(0, help.find("\r\n")), "-m<PATH> - исходный файл");
  EXPECT_NE(help.find("\r\n\r\n-acmp - автоматический режим сравнения и создания diff-файла\r\n"
                      "    \"-m\" сравнить с \"-c\", применяя \"-i\". Результат записать в \"-d\"\r\n"),
            std::string::npos);
  EXPECT_TRUE(help.ends_with("\r\n\r\n-adiff - автоматический режим применения diff-файла\r\n"
                             "    Применить \"-d\" к \"-m\" и записать в \"-r\"\r\n"));
}

}  // namespace
