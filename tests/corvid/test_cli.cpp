// corvid-cli: exit statuses, messages on standard error, the help text.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "corvidtest.h"

namespace {

// status is the exit code, or -1 when the process did not exit normally; err and out are the
// captured standard error and standard output.
struct CliRun {
  int status;
  std::string err;
  std::string out;
};

// Each run gets its own temporary folder for the captured streams, so one run's output never mixes
// with another's.
CliRun run(const std::string& arguments) {
  const std::string dir = corvidtest::tempFolder();
  const std::string command = std::string(CORVID_CLI) + " " + arguments + " 2>" + dir + "err >" + dir + "out";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, corvidtest::readFile(dir + "err"),
          corvidtest::readFile(dir + "out")};
}

TEST(CorvidCli, ExitStatuses) {
  const std::string dir = corvidtest::tempFolder();
  std::ofstream(dir + "a.xml") << "<zelom3><K name=\"k\" a=\"1\"/></zelom3>";
  std::ofstream(dir + "b.xml") << "<zelom3><K name=\"k\" a=\"2\"/><N name=\"n\"/></zelom3>";
  // Each path is joined to its option letter with no space between; d.xml is the file checked as a
  // difference file below.
  const std::string paths = "-m" + dir + "a.xml -c" + dir + "b.xml -d" + dir + "d.xml -r" + dir + "r.xml";

  CliRun ok = run(paths + " -acmp -adiff");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.err, "");
  EXPECT_TRUE(corvidtest::wellFormed(dir + "r.xml"));
  EXPECT_TRUE(corvidtest::wellFormed(dir + "d.xml", true));

  CliRun missing = run("-m" + dir + "none.xml -c" + dir + "b.xml -d" + dir + "d2.xml -acmp");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "corvid-cli: Ошибка открытия файла " + dir + "none.xml\n");

  // -r comes twice, and the expected message names the later path, the one inside a missing
  // folder.
  CliRun unwritable = run(paths + " -r" + dir + "no/r.xml -adiff");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "corvid-cli: Ошибка создания файла " + dir + "no/r.xml\n");

  // With no mode option, the run ends with status 2 and the usage text on standard error.
  CliRun noMode = run(paths);
  EXPECT_EQ(noMode.status, 2);
  EXPECT_NE(noMode.err.find("-acmp - автоматический режим"), std::string::npos);

  // A trailing -m with no path also gives status 2 and the usage text.
  CliRun stopped = run(paths + " -acmp -m");
  EXPECT_EQ(stopped.status, 2);
  EXPECT_NE(stopped.err.find("-m<PATH> - исходный файл\n"), std::string::npos);

  CliRun help = run("--help");
  EXPECT_EQ(help.status, 0);
  // rfind at position 0 returning 0 means the help output starts with this line.
  EXPECT_EQ(help.out.rfind("-m<PATH> - исходный файл\n", 0), 0u);
}

}  // namespace
