#pragma once
// What a simulated device is: its identification, clock and the static answers it gives,
// read from a device file of "key = value" lines (docs/simulator.md lists the keys).

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "link/datetime.h"
#include "sim/serviceconfig.h"

namespace sim {

// A fixed answer to a command: a data reply (F), a reply without data (C), a status (P) or S.
struct CannedReply {
    std::uint8_t kind = 'F';
    std::uint16_t code = 0;
    std::uint32_t value = 0;   // C and P only
    std::string data;          // F only
};

// How a command or an upload ends: the final status report, or no answer at all / a refusal.
struct Completion {
    enum Kind { Status, Silent, Refuse };
    Kind kind = Status;
    std::uint16_t code = 2100;
    std::uint32_t value = 0;
};

struct DeviceConfig {
    std::uint8_t kindLetter = 'g';
    std::uint8_t coprocessors = 0;
    std::uint32_t version = 10000;                  // major*10000 + minor*100 + patch
    std::optional<lnk::DateTimeFields> clock;      // start value; none = the host's local time
    std::map<std::uint32_t, std::pair<std::uint16_t, std::uint32_t>> values; // query argument -> word, dword
    std::map<std::uint16_t, CannedReply> replies;   // command code -> reply
    std::map<std::uint16_t, Completion> commands;   // command code -> completion
    std::map<std::uint16_t, Completion> uploads;    // upload code -> completion
    Completion uploadDefault;
    unsigned progressSteps = 2;                     // 2101 reports before a completion's final status
    std::size_t serialBlock = 512;                  // download block lengths the device sends
    std::size_t tcpBlock = 2048;
    ServiceConfig services;                         // logs, serial FLASH, network parameters
    // Keys of the controller and its FLASH ("passport.*", "table", "slot.*", "flash.*"),
    // read by sim/controllerkeys.h, and the folder their file: values are relative to.
    std::map<std::string, std::string> controllerKeys;
    std::string baseDir;

    // Parses a device file's text; file: data paths are taken relative to baseDir.
    // On failure returns nothing and says which line and why in error.
    static std::optional<DeviceConfig> parse(const std::string& text, const std::string& baseDir,
                                             std::string& error);
    static std::optional<DeviceConfig> load(const std::string& path, std::string& error);
};

// A DATA value of the device file: file:PATH, hex:BYTES or text:TEXT.
bool parseDataValue(const std::string& spec, const std::string& baseDir, std::string& out, std::string& why);

} // namespace sim
