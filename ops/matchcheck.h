// The check that a firmware file is meant for the connected device.
#pragma once

#include <string_view>

namespace ops {

// Match text the settings flag DisableHardware puts in place of the device's:
// images are sent with the override code without a check.
inline constexpr std::string_view kNoHardwareCheck = "~~~~~";

// True when the file bytes carry the match text's prefix ("name:") followed by
// a token (up to "," or NUL) that the rest of the match text contains. A match
// text without ":" accepts every file. Both arguments are raw bytes.
bool matchCheck(std::string_view matchText, std::string_view fileBytes);

} // namespace ops
