#pragma once
// Conversions between Windows-1251 (the tree's encoding) and UTF-8 (files written with
// encoding="utf-8"). Every Windows-1251 byte has a code point (the unassigned 0x98 maps to
// U+0098), so converting to UTF-8 and back is lossless.

#include <string>
#include <string_view>

namespace xml {

// The UTF-8 form of one Windows-1251 byte: its bytes and their count (1 to 3).
struct Utf8Bytes {
  char bytes[3];
  unsigned char length;
};
Utf8Bytes Cp1251ToUtf8(unsigned char byte);

// Appends the UTF-8 form of Windows-1251 bytes to out.
void Cp1251ToUtf8(std::string_view text, std::string& out);
std::string Cp1251ToUtf8(std::string_view text);

// Replaces out with the Windows-1251 form of UTF-8 text. Fails on a NUL byte, a byte that
// cannot start a sequence, a bad or missing continuation byte. Code points the code page lacks,
// sequences of 4 to 6 bytes and overlong forms of ASCII are dropped without failing. On failure
// out holds an unspecified prefix.
bool Utf8ToCp1251(std::string_view text, std::string& out);
// The same into a buffer of at least text.size() bytes; written is the count produced.
bool Utf8ToCp1251(std::string_view text, char* out, std::size_t& written);
// The same, faster on short texts inside a larger buffer: the bytes from the text up to
// readableEnd (not before the text's end) may be read, and out must have room for
// text.size() + 8 bytes.
// Steps chooses how: the fastest the processor allows, or without the instructions that not
// every processor has (what such a processor runs; the tests compare the two).
enum class Utf8Steps { Fastest, Portable };
bool Utf8ToCp1251(std::string_view text, const char* readableEnd, char* out, std::size_t& written,
                  Utf8Steps steps = Utf8Steps::Fastest);

}  // namespace xml
