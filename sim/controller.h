// What a simulated controller tells about itself beyond the value query: its
// passport (in the 122-, 183- or 185-byte layout), its FLASH file table (in the
// compact or the extended layout) and, for a device that runs only its loader,
// taking the programmer (code 1004) and coming back as the programmer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sim {

class Device;

struct FlashSlot {
    bool present = false;
    bool protectedSlot = false; // a ":" as the 23rd date character
    std::uint32_t length = 0;
    std::uint16_t crc = 0;
    std::string version;        // up to 15 bytes
    std::string date;           // up to 39 bytes
};

struct ControllerProfile {
    // Passport reply length: 122, 183 or 185 (others are sent as they are, zero-filled).
    std::size_t passportLength = 183;
    std::array<std::uint8_t, 6> mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    std::string serial = "ZL-000001";
    std::string serialExtra;
    std::uint8_t address = 1, type = 2, peripheral = 3; // the 122-byte layout's bytes
    std::string modelText = "ZELOM:ZELOM334i";           // Windows-1251 bytes, 183/185 layouts

    // File table: no table at all (command not supported), compact (layout word 512) or extended.
    enum class Table { None, Compact, Extended };
    Table table = Table::Compact;
    std::uint8_t slotCount = 11;      // extended layout
    std::uint8_t trailerLength = 4;   // extended layout, 1 to 200
    std::array<FlashSlot, 11> slots;

    // Loader mode (identification kind e or f): after taking the programmer the
    // device restarts, gives no answer for this long, then identifies as kind g.
    unsigned restartMs = 0;
    std::uint32_t programmerVersion = 10203;
};

// The reply bytes the device sends.
std::string passportBytes(const ControllerProfile& profile);
std::string fileTableBytes(const ControllerProfile& profile);

// Answers the passport (2000 -> 1000) and file table (2001 -> 1010) requests,
// and for a device in loader mode the identification and the 1004 upload.
// Install after the base handlers, before the server starts.
void installControllerHandlers(Device& device, const ControllerProfile& profile);

} // namespace sim
