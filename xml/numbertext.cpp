/*
 * Parses signed 32-bit numbers and dotted IPv4 addresses from optional text views. The atoi-like
 * decimal reader serves both parsers: ParseNumberText uses it whenever the hexadecimal form does
 * not apply, and ParseIPv4Text uses it on each dot-separated part before checking that part's
 * range.
 */
#include "xml/numbertext.h"

#include <climits>

namespace xml {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// atoi as the C library does it on this platform: strtol's saturation, then truncation to int.
std::int32_t decimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  // Only one sign is taken: "--5" stops at the second '-' and gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned long long magnitude = 0;
  bool saturated = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (!saturated) {
      magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - '0');
      if (magnitude > static_cast<unsigned long long>(LLONG_MAX)) saturated = true;
    }
  }
  long long value;
  if (saturated) {
    value = negative ? LLONG_MIN : LLONG_MAX;
  } else {
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  }
  // Keeps the low 32 bits: "4294967297" (2^32 + 1) gives 1; a saturated positive value gives -1
  // and a saturated negative one gives 0.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(value)));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseNumberText(std::optional<std::string_view> text, std::int32_t& out) {
  if (!text || text->empty()) return false;
  const std::string_view t = *text;
  // Only a lowercase x selects hexadecimal. "0X1F" goes to decimal, which stops at the X and gives
  // 0, and so does the bare two-byte "0x".
  if (t.size() > 2 && t[0] == '0' && t[1] == 'x') {
    const std::string_view digits = t.substr(2);
    if (digits.size() < 2) return false;
    std::uint32_t value = 0;
    out = 0;
    for (char c : digits) {
      const int d = hexDigit(c);
      if (d < 0) return false;
      // Only the low 32 bits survive the shift, so digits past the eighth push out the first ones;
      // "0x1FF" ends as 511.
      value = (value << 4) | static_cast<std::uint32_t>(d);
      out = static_cast<std::int32_t>(value);
    }
    return true;
  }
  out = decimal(t);
  return true;
}

bool ParseIPv4Text(std::optional<std::string_view> text, std::uint32_t& out) {
  if (!text || text->empty()) return false;
  std::string_view rest = *text;
  out = 0;
  for (int part = 0; part < 4; ++part) {
    out <<= 8;
    std::string_view piece;
    const std::size_t dot = rest.find('.');
    if (part < 3) {
      if (dot == std::string_view::npos) return false;
      piece = rest.substr(0, dot);
      rest.remove_prefix(dot + 1);
    } else {
      piece = rest;
    }
    if (piece.size() > 3) return false;
    // An empty piece reads as 0. A signed piece such as "-1" wraps to 0xFFFFFFFF and fails the
    // range check.
    const auto value = static_cast<std::uint32_t>(decimal(piece));
    if (value > 255) return false;
    out += value;
  }
  return true;
}

}  // namespace xml
