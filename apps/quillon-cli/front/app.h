// quillon-cli's dispatch: the window's batch command line when the first
// argument begins with "-a", otherwise a command by name, or --help.
#pragma once

#include <string>
#include <vector>

#include "front/frontend.h"

namespace cli {

// Runs quillon-cli with the arguments after the program name; returns the
// exit code (0 done, 1 failed or cancelled, 2 command line error).
int runQuillonCli(Frontend& front, const std::vector<std::string>& args);

// The batch job: parse as the window does, run, say why a task that failed
// silently failed.
int runBatchCommandLine(Frontend& front, const std::vector<std::string>& args);

// --help text: the batch grammar, the registered commands, exit codes.
std::string helpText();

}  // namespace cli
