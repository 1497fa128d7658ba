#pragma once
// The remote control datagram that asks a device to switch its HTTP server on: 84 bytes
// sent over UDP to port 9, no reply. The command text is signed with a keyed 128-bit
// digest whose twelve key words the device holds too; they live in controlKey() only.
// Login and passwords are UTF-8 here and go on the wire in Windows-1251.
#include "link/timing.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ops {

constexpr std::size_t kControlDatagramSize = 84;
constexpr std::uint16_t kControlPort = 9;
// Pause after each of the two sends.
constexpr unsigned kControlPauseMs = 1200;
// Login and passwords must stay below this many characters.
constexpr std::size_t kControlTextLimit = 32;

// W0..W3, W8..W14 and W20 of the digest state, in that order.
using ControlKey = std::array<std::uint32_t, 12>;

// The key the devices hold: the built-in words, or the twelve words of the environment
// variable ZELOM_CONTROL_KEY (hexadecimal, separated by commas or spaces) when it holds
// exactly twelve. Read once.
const ControlKey& controlKey();
// Twelve hexadecimal words; nullopt when the text holds anything else.
std::optional<ControlKey> parseControlKey(std::string_view text);

// The keyed digest of `text` as 32 upper-case hexadecimal digits.
std::string controlDigest(std::string_view text, const ControlKey& key);

using ControlDatagram = std::array<std::uint8_t, kControlDatagramSize>;

// The datagram for time `t` (seconds since 1970, low 32 bits used). nullopt when the
// login is empty, a text has kControlTextLimit characters or more, or a text has a
// character Windows-1251 cannot carry.
std::optional<ControlDatagram> buildControlDatagram(std::uint32_t t, const std::string& login,
                                                    const std::string& password,
                                                    const std::string& commandPassword,
                                                    const ControlKey& key);

// Sends the datagram twice to address:port (address a.b.c.d as a << 24 | ... | d), with
// kControlPauseMs after each send. False when no socket could be made or a send failed.
bool sendControlDatagram(std::uint32_t address, std::uint16_t port, const ControlDatagram& datagram,
                         lnk::CTiming& timing);

} // namespace ops
