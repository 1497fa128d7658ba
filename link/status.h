#pragma once
// Device status codes: what a 'P' report does to a completion wait, and what a refused
// download tells the user. Pure functions; texts are UTF-8.

#include <cstdint>
#include <string>

namespace lnk {

namespace status {
constexpr std::uint16_t Done = 2100;
constexpr std::uint16_t Progress = 2101;
constexpr std::uint16_t EraseError = 2103;
constexpr std::uint16_t WriteError = 2104;
constexpr std::uint16_t Declined = 2105;
constexpr std::uint16_t CoprocessorProgress = 2108;
constexpr std::uint16_t NoSerialOrMac = 2109;
constexpr std::uint16_t DataError = 2110;
constexpr std::uint16_t NotSupported = 2112;
constexpr std::uint16_t NoFile = 2114;
constexpr std::uint16_t SerialFlashTooSmall = 2125;
} // namespace status

// The command code after which a 2104 report names a coprocessor instead of a sector.
constexpr std::uint16_t kCmdCoprocessorWrite = 1023;

struct StatusOutcome {
    enum Action { KeepWaiting, Done, Declined, Fail };
    Action action = Fail;
    std::uint32_t position = 0;  // KeepWaiting, Done: the position to show
    std::string status;          // KeepWaiting: a status line to set, or empty
    std::string text;            // Fail: the message for Report error
    std::uint16_t coprocessor = 0; // Fail: the coprocessor number for Report error
};

// One 'P' report (code, value) received by a completion wait started for `command`.
StatusOutcome StatusMessage(std::uint16_t code, std::uint32_t value, std::uint16_t command);

struct RefusalOutcome {
    bool hasText = false;     // false: say nothing
    std::string text;
    std::int64_t size = -1;   // the size marker the download yields: -1, or -11 for "not supported"
};

// A download answered with reply code `code` instead of the expected one.
// `statusReply` is true when the answer was a 'P' frame (only there 2109 has its own text).
RefusalOutcome RefusalMessage(std::uint16_t code, bool statusReply = false);

} // namespace lnk
