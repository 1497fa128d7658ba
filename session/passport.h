// The device passport: the reply to the passport request, decoded within the
// bytes received.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace session {

struct Passport {
    static constexpr std::size_t kMaxLength = 185;

    std::size_t length = 0;     // bytes the device sent
    std::string mac;            // "%02X-%02X-…" of bytes 11 to 16
    std::string serial;         // UTF-8; empty unless shorter than 50 characters
    std::string serialExtra;    // UTF-8; the same rule
    bool hasModelText = false;  // 122-, 183- and 185-byte layouts
    std::string modelText;      // UTF-8, what the device is shown as
    std::string matchText;      // raw bytes, the whole passport model text
};

// Decodes a reply of any length: bytes beyond the reply read as zero, bytes
// beyond 185 are ignored (the caller rejects longer replies).
Passport decodePassport(const std::uint8_t* data, std::size_t size);

// Model number ("334", "336", "337" or empty) and the index of its path set
// (1 to 3, or 0) named by a model text.
struct ModelChoice {
    std::string number;
    int index = 0;
};
ModelChoice chooseModel(const std::string& modelText);

} // namespace session
