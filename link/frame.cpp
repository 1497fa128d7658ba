/*
 * Encodes and decodes the 12-byte link frame: encodeFrame lays the fields out little-endian behind
 * the sync bytes and appends the XOR check byte, frameValid tests sync and check, and
 * decodeFrameFields reads fields without any test, so decodeFrame is the checked path. clockFrame
 * and clockFromFrame pack date fields into value and extra.
 */
#include "link/frame.h"

namespace lnk {

std::uint8_t frameCheckByte(const std::uint8_t* bytes)
{
    std::uint8_t x = 0;
    for (std::size_t i = 0; i < kFrameSize - 1; ++i)
        x ^= bytes[i];
    return x;
}

FrameBytes encodeFrame(std::uint8_t kindByte, std::uint16_t code, std::uint32_t value, std::uint16_t extra)
{
    FrameBytes b{};
    b[0] = kSync1;
    b[1] = kSync2;
    b[2] = kindByte;
    b[3] = static_cast<std::uint8_t>(code);
    b[4] = static_cast<std::uint8_t>(code >> 8);
    // Byte i of value goes to b[5 + i]: value 0x01020304 gives 04 03 02 01 in bytes 5 to 8.
    for (int i = 0; i < 4; ++i)
        b[5 + i] = static_cast<std::uint8_t>(value >> (8 * i));
    b[9] = static_cast<std::uint8_t>(extra);
    b[10] = static_cast<std::uint8_t>(extra >> 8);
    b[11] = frameCheckByte(b.data());
    return b;
}

FrameBytes encodeFrame(const Frame& f)
{
    return encodeFrame(f.kind, f.code, f.value, f.extra);
}

bool frameValid(const std::uint8_t* bytes)
{
    // XORing the computed check with byte 11 gives zero exactly when byte 11 equals the XOR of
    // bytes 0 to 10.
    return bytes[0] == kSync1 && bytes[1] == kSync2 && (frameCheckByte(bytes) ^ bytes[11]) == 0;
}

Frame decodeFrameFields(const std::uint8_t* b)
{
    Frame f;
    f.kind = b[2];
    f.code = static_cast<std::uint16_t>(b[3] | (b[4] << 8));
    f.value = static_cast<std::uint32_t>(b[5]) | (static_cast<std::uint32_t>(b[6]) << 8)
        | (static_cast<std::uint32_t>(b[7]) << 16) | (static_cast<std::uint32_t>(b[8]) << 24);
    f.extra = static_cast<std::uint16_t>(b[9] | (b[10] << 8));
    return f;
}

std::optional<Frame> decodeFrame(const std::uint8_t* bytes)
{
    if (!frameValid(bytes))
        return std::nullopt;
    return decodeFrameFields(bytes);
}

DateTimeFields clockFromFrame(const Frame& f)
{
    DateTimeFields d;
    d.year = static_cast<std::uint16_t>((f.extra >> 8) + 1900);
    d.month = static_cast<std::uint8_t>(f.extra & 0xFF);
    d.second = static_cast<std::uint8_t>(f.value);
    d.minute = static_cast<std::uint8_t>(f.value >> 8);
    d.hour = static_cast<std::uint8_t>(f.value >> 16);
    d.day = static_cast<std::uint8_t>(f.value >> 24);
    return d;
}

Frame clockFrame(const DateTimeFields& d)
{
    Frame f;
    f.kind = kind::Clock;
    f.value = static_cast<std::uint32_t>(d.second) | (static_cast<std::uint32_t>(d.minute) << 8)
        | (static_cast<std::uint32_t>(d.hour) << 16) | (static_cast<std::uint32_t>(d.day) << 24);
    // Only the low byte of year - 1900 is kept, so years 1900 to 2155 round-trip; 2024 with month
    // 5 gives extra 0x7C05.
    f.extra = static_cast<std::uint16_t>((d.month & 0xFF) | (((d.year - 1900) & 0xFF) << 8));
    return f;
}

} // namespace lnk
