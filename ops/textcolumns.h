#pragma once
// Helpers for the fixed-width columns of texts shown to the user. Widths count
// characters (UTF-8 code points), not bytes, so Cyrillic columns line up the way
// they did in a single-byte code page.

#include <cstddef>
#include <string>
#include <string_view>

namespace ops {

// Number of code points in a UTF-8 text (bytes that do not start a sequence are not counted).
std::size_t utf8Length(std::string_view text);
// The text followed by blanks up to `width` characters, as "%-*s" does with characters.
std::string padRight(std::string_view text, std::size_t width);

} // namespace ops
