// The unattended command line: "-a<address>" first, then "-c", "-e", "-w",
// "-defrag", "-restart", "-exit". Parsing is pure; running is in batchrun.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ops {

struct BatchSettings {
    std::string address;            // IPv4 with an optional ":port"; may be empty
    bool restartAfterRun = false;   // "-restart"
    bool exitAfterRun = false;      // "-exit"
    std::uint16_t attempts = 3;     // "-cr<n>"
    std::uint16_t pauseSeconds = 5; // "-cp<n>"
    bool batchMode = false;
};

// One task, run in the order given. An empty path means a command without a
// file (an erase or "-defrag").
struct BatchTask {
    std::uint32_t code = 0;
    std::string path;
    std::string caption;
};

// The letters of "-e" and "-w" and what each selects.
struct BatchTaskKind {
    char letter;
    std::uint32_t eraseCode;
    const char* eraseCaption;
    std::uint32_t writeCode;
    const char* writeCaption;
};
extern const std::array<BatchTaskKind, 7> kBatchTaskKinds;

constexpr std::uint32_t kDefragmentCode = 2050;
constexpr std::uint32_t kRestartCode = 2041;
inline constexpr const char kCommandLineError[] = "Ошибка в командной строке!";

struct CommandLineError {
    std::string argument;          // the argument being parsed when it failed
    bool letterOutsideTable = false;  // "-e"/"-w" with an unknown letter: the
                                                                        // parser's own box is shown first
};

// Parses arguments 1..n-1 (the program name left out). On failure returns
// false and fills `error`; `settings` and `tasks` are then partly filled.
bool parseCommandLine(const std::vector<std::string>& args, BatchSettings& settings,
                                            std::vector<BatchTask>& tasks, CommandLineError& error);

}  // namespace ops
