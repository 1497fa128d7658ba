#pragma once
// The 12-byte frame of the device link, as pure functions on bytes.
// Layout (little-endian): AA 55, kind, u16 code, u32 value, u16 extra, XOR of bytes 0..10.
// Both the programmer and the simulator encode and decode through these.
// The library's namespace is lnk: a namespace named link clashes with link(2) from <unistd.h>.

#include <array>
#include <cstdint>
#include <optional>

#include "link/datetime.h"

namespace lnk {

constexpr std::size_t kFrameSize = 12;
constexpr std::uint8_t kSync1 = 0xAA;
constexpr std::uint8_t kSync2 = 0x55;

using FrameBytes = std::array<std::uint8_t, kFrameSize>;

// Frame kinds (byte 2).
namespace kind {
constexpr std::uint8_t Command = 'C'; // programmer command, or device reply without data
constexpr std::uint8_t File = 'F';    // file header: code, total byte count, caller's word
constexpr std::uint8_t Data = 'D';    // data block: block number, length, CRC-16
constexpr std::uint8_t Status = 'P';  // status report: status code, status value
constexpr std::uint8_t Value = 'I';   // value reply: word in code, double word in value
constexpr std::uint8_t Clock = 't';   // clock reply
constexpr std::uint8_t Stop = 'S';    // download answer without data
} // namespace kind

// Handshake bytes, sent alone.
namespace handshake {
constexpr std::uint8_t Ready = 'b';   // ready for the first block
constexpr std::uint8_t Accept = 'o';  // block accepted, send the next
constexpr std::uint8_t Reject = 'e';  // block rejected, send it again
constexpr std::uint8_t Refuse = 'q';  // device refuses the upload
constexpr std::uint8_t Refuse2 = 'w'; // same as Refuse
} // namespace handshake

// Command codes the frame layer itself sends.
constexpr std::uint16_t kCmdReadClock = 2005;
constexpr std::uint16_t kCmdQueryValue = 2010;

// Largest download the programmer accepts (an F header above it is refused).
constexpr std::uint32_t kMaxDownloadSize = 4u * 1024u * 1024u;

struct Frame {
    std::uint8_t kind = 0;
    std::uint16_t code = 0;
    std::uint32_t value = 0;
    std::uint16_t extra = 0;

    bool operator==(const Frame&) const = default;
};

// XOR of the first 11 bytes: the check byte of a frame being built.
std::uint8_t frameCheckByte(const std::uint8_t* bytes);

FrameBytes encodeFrame(const Frame& frame);
FrameBytes encodeFrame(std::uint8_t kind, std::uint16_t code, std::uint32_t value, std::uint16_t extra);

// True when bytes 0 and 1 are AA 55 and the XOR of all 12 bytes is 0.
bool frameValid(const std::uint8_t* bytes);

// The fields of 12 bytes, checked or not.
Frame decodeFrameFields(const std::uint8_t* bytes);
std::optional<Frame> decodeFrame(const std::uint8_t* bytes);

// Clock reply ('t'): value bytes are seconds, minutes, hour, day; extra is month | (year - 1900) << 8.
DateTimeFields clockFromFrame(const Frame& frame);
Frame clockFrame(const DateTimeFields& date);

} // namespace lnk
