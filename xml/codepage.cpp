#include "xml/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xml {
namespace {

// Code points of the Windows-1251 bytes 0x80..0xBF; 0x98 is unassigned and keeps U+0098 so
// that every byte survives a round trip through UTF-8. 0xC0..0xFF are U+0410..U+044F.
constexpr std::uint16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

constexpr std::uint32_t codePoint(unsigned b) {
  return b < 0x80 ? b : b >= 0xC0 ? b + 0x350u : kHigh[b - 0x80];
}

// UTF-8 form of each byte: up to three bytes and their count.
struct Encoded {
  std::array<char, 3> bytes;
  std::uint8_t length;
};

constexpr std::array<Encoded, 256> makeForward() {
  std::array<Encoded, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    const std::uint32_t cp = codePoint(b);
    Encoded& e = table[b];
    if (cp < 0x80) {
      e.bytes[0] = static_cast<char>(cp);
      e.length = 1;
    } else if (cp < 0x800) {
      e.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
      e.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
      e.length = 2;
    } else {
      e.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
      e.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      e.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
      e.length = 3;
    }
  }
  return table;
}

constexpr std::array<Encoded, 256> kForward = makeForward();

// Byte for each code point below 0x800 and for U+2000..U+21FF (the punctuation, the euro,
// the numero and trade mark signs); 0 where the code page has none.
struct Reverse {
  std::array<unsigned char, 0x800> low{};
  std::array<unsigned char, 0x200> punctuation{};
};

constexpr Reverse makeReverse() {
  Reverse r{};
  for (unsigned b = 0x80; b < 256; ++b) {
    const std::uint32_t cp = codePoint(b);
    if (cp < 0x800) r.low[cp] = static_cast<unsigned char>(b);
    else r.punctuation[cp - 0x2000] = static_cast<unsigned char>(b);
  }
  return r;
}

constexpr Reverse kReverse = makeReverse();

unsigned char toCp1251(std::uint32_t cp) {
  if (cp < 0x80) return 0;  // an overlong form of ASCII never yields an ASCII byte
  if (cp < 0x800) return kReverse.low[cp];
  if (cp >= 0x2000 && cp < 0x2200) return kReverse.punctuation[cp - 0x2000];
  return 0;
}

#if defined(__SSE2__)
// Converts the run of basic Cyrillic letters (U+0410..U+044F, two bytes each) at the start of
// sixteen bytes, up to eight letters in one step. Writes eight bytes at o whatever the run's
// length; returns the number of letters converted.
unsigned convertLetters(const unsigned char* p, char* o) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i lead = _mm_and_si128(bytes, _mm_set1_epi16(0x00FF));
  const __m128i trail = _mm_srli_epi16(bytes, 8);
  // D0 90..BF is U+0410..U+043F and D1 80..8F is U+0440..U+044F: with d = 1 for D1, the
  // offset trail - 0x90 + 0x10 d runs over 0..0x2F - 0x20 d, and the byte is offset + 0xC0 + 0x30 d.
  const __m128i d = _mm_and_si128(lead, _mm_set1_epi16(1));
  const __m128i offset = _mm_sub_epi16(_mm_add_epi16(trail, _mm_slli_epi16(d, 4)), _mm_set1_epi16(0x90));
  const __m128i limit = _mm_sub_epi16(_mm_set1_epi16(0x2F), _mm_slli_epi16(d, 5));
  const __m128i leadOk = _mm_cmpeq_epi16(_mm_or_si128(lead, _mm_set1_epi16(1)), _mm_set1_epi16(0xD1));
  const __m128i bad = _mm_or_si128(_mm_cmplt_epi16(offset, _mm_setzero_si128()), _mm_cmpgt_epi16(offset, limit));
  const unsigned ok = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(bad, leadOk)));
  const __m128i out = _mm_add_epi16(_mm_add_epi16(offset, _mm_set1_epi16(0xC0)), _mm_mullo_epi16(d, _mm_set1_epi16(0x30)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(out, out));
  return static_cast<unsigned>(__builtin_ctz(~ok)) / 2;  // bit 16 is always clear in ~ok
}
#endif

}  // namespace

Utf8Bytes Cp1251ToUtf8(unsigned char byte) {
  const Encoded& e = kForward[byte];
  return {{e.bytes[0], e.bytes[1], e.bytes[2]}, e.length};
}

void Cp1251ToUtf8(std::string_view text, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + text.size() * 3);
  char* o = out.data() + start;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      *o++ = c;
      continue;
    }
    const Encoded& e = kForward[b];
    o[0] = e.bytes[0];
    o[1] = e.bytes[1];
    o[2] = e.bytes[2];
    o += e.length;
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
}

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  Cp1251ToUtf8(text, out);
  return out;
}

bool Utf8ToCp1251(std::string_view text, std::string& out) {
  out.resize(text.size());
  std::size_t written = 0;
  const bool ok = Utf8ToCp1251(text, out.data(), written);
  out.resize(written);
  return ok;
}

bool Utf8ToCp1251(std::string_view text, char* first, std::size_t& written) {
  return Utf8ToCp1251(text, text.data() + text.size(), first, written);
}

bool Utf8ToCp1251(std::string_view text, const char* readableEnd, char* const first, std::size_t& written) {
  char* o = first;
  const auto* const readable = reinterpret_cast<const unsigned char*>(readableEnd);
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  bool ok = true;
  while (p < end) {
    // Runs of ASCII without NUL go eight bytes at a time.
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      const std::uint64_t zero = (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
      if ((word & 0x8080808080808080ull) | zero) break;
      std::memcpy(o, p, 8);
      o += 8;
      p += 8;
    }
    if (p == end) break;
    // Cyrillic letters come in runs: stay here while the two-byte sequences last.
    while (end - p >= 2 && (p[0] & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
#if defined(__SSE2__)
      // The eight bytes written at o fit: the output has eight bytes to spare, and o is never
      // ahead of the input.
      if (readable - p >= 16) {
        if (const unsigned letters = std::min<unsigned>(convertLetters(p, o), static_cast<unsigned>(end - p) / 2)) {
          o += letters;
          p += 2 * letters;
          if (p < end && *p == ' ') *o++ = static_cast<char>(*p++);
          continue;
        }
      }
#endif
      // One table look-up for every two-byte form; 0 (the code page lacks it, or an overlong
      // ASCII form) writes nothing.
      const unsigned char b = kReverse.low[((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu)];
      *o = static_cast<char>(b);
      o += b != 0;
      p += 2;
      // A space between words does not send the loop back to the eight-byte test.
      if (p < end && *p == ' ') *o++ = *p++;
    }
    if (p == end) break;
    const unsigned char lead = *p;
    if (lead < 0x80) {
      if (lead == 0) {
        ok = false;
        break;
      }
      *o++ = static_cast<char>(lead);
      ++p;
      continue;
    }
    int length;
    if ((lead & 0xE0) == 0xC0) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0) length = 4;
    else if ((lead & 0xFC) == 0xF8) length = 5;
    else if ((lead & 0xFE) == 0xFC) length = 6;
    else {
      ok = false;
      break;
    }
    if (end - p < length) {
      ok = false;
      break;
    }
    std::uint32_t cp = lead & (0x7Fu >> length);
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (p[i] & 0x3Fu);
    }
    if (!ok) break;
    p += length;
    if (length > 3) continue;  // outside the code page in any case
    if (const unsigned char b = toCp1251(cp)) *o++ = static_cast<char>(b);
  }
  written = static_cast<std::size_t>(o - first);
  return ok;
}

}  // namespace xml
