// Intel HEX extension images: the reader that turns a HEX file's text into
// the flat buffer the device receives with an extension write.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ops {

// A flat image of at most 4 MiB. Bytes no record wrote stay 0xFF.
// The buffer holds absolute addresses 0 .. 0x3FFFFF; what is sent is
// `length` bytes from `start` (the lowest extended linear base seen).
struct IntelHexImage {
    static constexpr std::uint32_t kCapacity = 0x400000;

    std::vector<std::uint8_t> buffer;
    std::optional<std::uint32_t> start;
    std::uint32_t length = 0;

    const std::uint8_t* data() const { return buffer.data() + start.value_or(0); }
};

// Reads record types 0, 1 and 4; a line counts only when CR LF ends it.
// Returns nothing for any malformed input (bad checksum, odd or truncated
// line, data before the first type-4 record, an address at or above 4 MiB,
// no end record). `errorLine` (optional) gets the 1-based line at fault.
std::optional<IntelHexImage> readIntelHex(std::string_view text, unsigned* errorLine = nullptr);

}  // namespace ops
