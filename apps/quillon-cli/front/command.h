// The commands of quillon-cli besides the batch grammar. Each command lives in
// its own file under commands/ and registers itself with a file-scope
// CommandRegistration, so adding one touches no shared file.
#pragma once

#include <string>
#include <vector>

namespace cli {

class Frontend;

// Exit codes of every quillon-cli run.
enum ExitCode : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

struct Command {
    const char* name;      // first argument that selects it, e.g. "info"
    const char* synopsis;  // arguments after the name, for --help
    const char* summary;   // one line for --help
    // Runs with the arguments after the name; returns an ExitCode.
    int (*run)(Frontend& front, const std::vector<std::string>& args);
};

struct CommandRegistration {
    explicit CommandRegistration(const Command& command);
};

// Registered commands in name order.
std::vector<Command> commands();
// The command of that name, or nullptr.
const Command* findCommand(const std::string& name);

}  // namespace cli
