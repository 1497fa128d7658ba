// Texts that arrive as Windows-1251 bytes (from the device, from the XML tree)
// and become UTF-8 for everything else.
#pragma once

#include <string>
#include <string_view>

namespace session {

// Windows-1251 bytes to UTF-8 with the full code page table.
std::string deviceText(std::string_view cp1251);

// True for well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);

// A value from the settings file: kept when it is valid UTF-8, otherwise read
// as Windows-1251.
std::string settingsText(std::string_view bytes);

} // namespace session
