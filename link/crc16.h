#pragma once
// CRC-16 of data blocks: polynomial 0x1021, preset 0xFFFF, not reflected, no final XOR
// ("123456789" gives 0x29B1). Mode 1 is the bit-reflected variant (polynomial 0x8408).

#include <cstddef>
#include <cstdint>

namespace lnk {

// The CRC engine: a mode, a running value and the table of that mode.
class CCrc16 {
public:
    enum Mode : std::uint8_t { Normal = 0, Reflected = 1 };

    explicit CCrc16(Mode mode = Normal, std::uint16_t preset = 0xFFFF);

    void reset(std::uint16_t preset = 0xFFFF) { m_crc = preset; }
    void update(const std::uint8_t* data, std::size_t size);
    std::uint16_t value() const { return m_crc; }
    Mode mode() const { return m_mode; }

private:
    Mode m_mode;
    std::uint16_t m_crc;
    const std::uint16_t* m_table; // one shared table per mode, built at compile time
};

// The block CRC the frames carry (mode 0, preset 0xFFFF).
std::uint16_t crc16(const std::uint8_t* data, std::size_t size);

} // namespace lnk
