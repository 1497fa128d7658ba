/*
 * Computes CRC-16 over byte blocks with lookup tables built at compile time, one per bit order; a
 * CCrc16 picks its table from its mode, and update carries the running value between calls, so a
 * block fed in pieces gives the same value as fed whole.
 */
#include "link/crc16.h"

#include <array>

namespace lnk {

namespace {

// Entry i is byte i run through eight MSB-first shift steps with polynomial 0x1021, starting from
// the high byte.
constexpr std::array<std::uint16_t, 256> normalTable()
{
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t c = static_cast<std::uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            c = static_cast<std::uint16_t>((c & 0x8000) ? (c << 1) ^ 0x1021 : (c << 1));
        t[i] = c;
    }
    return t;
}

// The LSB-first counterpart: the byte starts in the low bits and shifts right.
constexpr std::array<std::uint16_t, 256> reflectedTable()
{
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t c = static_cast<std::uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            c = static_cast<std::uint16_t>((c & 1) ? (c >> 1) ^ 0x8408 : (c >> 1));
        t[i] = c;
    }
    return t;
}

constexpr auto kNormal = normalTable();
constexpr auto kReflected = reflectedTable();

} // namespace

CCrc16::CCrc16(Mode mode, std::uint16_t preset)
    : m_mode(mode), m_crc(preset), m_table(mode == Reflected ? kReflected.data() : kNormal.data())
{
}

void CCrc16::update(const std::uint8_t* data, std::size_t size)
{
    std::uint16_t crc = m_crc;
    if (m_mode == Reflected) {
        for (std::size_t i = 0; i < size; ++i)
            crc = static_cast<std::uint16_t>((crc >> 8) ^ m_table[(crc ^ data[i]) & 0xFF]);
    } else {
        for (std::size_t i = 0; i < size; ++i)
            crc = static_cast<std::uint16_t>((crc << 8) ^ m_table[((crc >> 8) ^ data[i]) & 0xFF]);
    }
    m_crc = crc;
}

std::uint16_t crc16(const std::uint8_t* data, std::size_t size)
{
    CCrc16 engine;
    engine.update(data, size);
    return engine.value();
}

} // namespace lnk
