#pragma once
// Numbers and IPv4 addresses held as element or attribute text. Both parsers may leave a
// partial value in their output on failure (see each); parse into a temporary when the old
// value must survive a failure.

#include <cstdint>
#include <optional>
#include <string_view>

namespace xml {

// "0x" followed by at least two hex digits is hexadecimal (a bad digit fails and leaves the
// digits before it in out; "0x5" fails with out untouched); anything else is read like atoi:
// leading blanks, a sign, digits up to the first other byte, never a failure. An absent or empty
// text fails.
bool ParseNumberText(std::optional<std::string_view> text, std::int32_t& out);

// Dotted quad, first part in the top byte. Each part may be empty (0) and at most three bytes
// and 255. On failure out holds the accepted parts, shifted once more for the failing one.
bool ParseIPv4Text(std::optional<std::string_view> text, std::uint32_t& out);

}  // namespace xml
