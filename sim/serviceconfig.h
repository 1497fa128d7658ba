#pragma once
// The device file's keys for the service features of a simulated device: system logs,
// the serial FLASH files and the programmer's network parameters document.
//
//   log.N = binary RECORDS [PARTS] | text [PARTS] | empty | unsupported | raw PARTS DATA
//   serialflash.N = DATA | none          (N = 0..4)
//   serialflash.capacity = BYTES
//   netparams = DATA | unsupported
//
// DATA is file:PATH, hex:BYTES or text:TEXT as elsewhere in the device file.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace sim {

struct LogSetup {
    enum Kind { Binary, Text, Empty, Unsupported, Raw };
    Kind kind = Binary;
    unsigned records = 6;
    unsigned parts = 1;
    std::string data; // Raw only
};

struct ServiceConfig {
    std::map<std::uint32_t, LogSetup> logs;                     // by selector
    std::map<unsigned, std::optional<std::string>> flashFiles; // by id; nullopt = absent
    std::uint32_t flashCapacity = 65536;
    std::optional<std::string> netParams;                      // the document as the device sends it
    bool netParamsUnsupported = false;
};

// True when the key belongs to the service features; then ok tells whether its value was good.
bool applyServiceKey(ServiceConfig& config, const std::string& key, const std::string& value,
                     const std::string& baseDir, std::string& why, bool& ok);

} // namespace sim
