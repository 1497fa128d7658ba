// corvid-cli: the difference tool without its window. Takes the dialog's arguments, runs the
// automatic create ("-acmp") and then the automatic apply ("-adiff"), and prints the texts the
// window would show in message boxes on standard error.
//
// Exit status: 0 every requested operation wrote its file, 1 one failed, 2 no automatic mode
// requested or the command line stopped early (the help text follows on standard error).

#include <cstdio>
#include <string>
#include <vector>

#include "corvid/commandline.h"
#include "corvid/driver.h"

namespace {

class TerminalReporter : public corvid::Reporter {
 public:
  void error(const std::string& text) override { print(text); }
  void information(const std::string& text) override { print(text); }

 private:
  static void print(const std::string& text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      line += text[i];
    }
    std::fprintf(stderr, "corvid-cli: %s\n", line.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const std::string& arg : arguments) {
    if (arg == "--help") {
      std::fputs(corvid::CommandLine::helpText("\n").c_str(), stdout);
      return 0;
    }
  }
  const corvid::CommandLine line = corvid::CommandLine::parse(arguments);
  if (!line.automatic()) {
    std::fputs(corvid::CommandLine::helpText("\n").c_str(), stderr);
    return 2;
  }
  TerminalReporter reporter;
  corvid::Driver driver(reporter);
  return driver.runAutomatic(line.options()) == corvid::Driver::Outcome::Written ? 0 : 1;
}
