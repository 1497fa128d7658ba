#pragma once
// Little-endian fields of device replies, read from a byte string whose length the
// caller has checked.

#include <cstdint>
#include <string_view>

namespace ops {

inline std::uint64_t readLe(std::string_view bytes, std::size_t at, std::size_t width)
{
    std::uint64_t v = 0;
    for (std::size_t i = width; i-- > 0;)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}
inline std::uint16_t readLe16(std::string_view b, std::size_t at) { return static_cast<std::uint16_t>(readLe(b, at, 2)); }
inline std::uint32_t readLe32(std::string_view b, std::size_t at) { return static_cast<std::uint32_t>(readLe(b, at, 4)); }
inline std::uint64_t readLe64(std::string_view b, std::size_t at) { return readLe(b, at, 8); }

} // namespace ops
