#include "xml/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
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
  const __m128i out =
      _mm_add_epi16(_mm_add_epi16(offset, _mm_set1_epi16(0xC0)), _mm_mullo_epi16(d, _mm_set1_epi16(0x30)));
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

namespace {

// Converts the one sequence at p (p < end), writing its byte if the code page has one.
// Returns the position after it, or null where the text is not valid UTF-8.
inline const unsigned char* convertSequence(const unsigned char* p, const unsigned char* end, char*& o) {
  const unsigned char lead = *p;
  if (lead < 0x80) {
    if (lead == 0) return nullptr;
    *o++ = static_cast<char>(lead);
    return p + 1;
  }
  int length;
  if ((lead & 0xE0) == 0xC0) length = 2;
  else if ((lead & 0xF0) == 0xE0) length = 3;
  else if ((lead & 0xF8) == 0xF0) length = 4;
  else if ((lead & 0xFC) == 0xF8) length = 5;
  else if ((lead & 0xFE) == 0xFC) length = 6;
  else return nullptr;
  if (end - p < length) return nullptr;
  std::uint32_t cp = lead & (0x7Fu >> length);
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return nullptr;
    cp = (cp << 6) | (p[i] & 0x3Fu);
  }
  if (length <= 3) {  // longer ones are outside the code page in any case
    if (const unsigned char b = toCp1251(cp)) *o++ = static_cast<char>(b);
  }
  return p + length;
}

// The conversion from p on, a sequence at a time, with shortcuts for runs of ASCII and of
// two-byte letters.
inline bool convertRest(const unsigned char* p, const unsigned char* end, const unsigned char* readable, char*& o) {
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
      if (p < end && *p == ' ') *o++ = static_cast<char>(*p++);
    }
    if (p == end) break;
    p = convertSequence(p, end, o);
    if (!p) return false;
  }
  return true;
}

#if defined(__x86_64__) || defined(__i386__)
#define ZELOM_XML_BLOCKS 1

// For each 8-bit mask, the positions of its set bits in order, then 0x80 (a zero byte): the
// shuffle that packs the bytes a mask keeps to the front; and how many it keeps.
struct PackTable {
  std::array<std::array<std::uint8_t, 8>, 256> shuffle{};
  std::array<std::uint8_t, 256> count{};
};

constexpr PackTable makePackTable() {
  PackTable t{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned n = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (mask & (1u << bit)) t.shuffle[mask][n++] = static_cast<std::uint8_t>(bit);
    }
    t.count[mask] = static_cast<std::uint8_t>(n);
    for (; n < 8; ++n) t.shuffle[mask][n] = 0x80;
  }
  return t;
}

constexpr PackTable kPack = makePackTable();

// Sixteen bytes a step, for text of ASCII and basic Cyrillic letters (D0 90..BF, D1 80..8F)
// in any mix: a letter's trail byte becomes the letter, its lead byte is dropped, and the
// bytes kept are packed with a shuffle. The steps do not wait on one another (every step
// moves sixteen bytes on; a letter split between two steps is joined by looking at the byte
// before each step), so several are under way at once. Anything else in a step goes to
// convertSequence, and the steps start again after it.
__attribute__((target("ssse3"))) bool convertInBlocks(const unsigned char* p, const unsigned char* end,
                                                      const unsigned char* readable, char*& o) {
  const __m128i d0 = _mm_set1_epi8(static_cast<char>(0xD0));
  const __m128i d1 = _mm_set1_epi8(static_cast<char>(0xD1));
  __m128i previous = _mm_setzero_si128();  // the bytes of the step before; zeros at a sequence start
  bool pendingLead = false;                // the step before ended with a lead byte
  while (p < end && readable - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i before = _mm_alignr_epi8(v, previous, 15);
    auto inRange = [&](std::uint8_t low, std::uint8_t high) {
      const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low)));
      return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(static_cast<char>(high - low))), offset);
    };
    const __m128i ascii = _mm_cmpgt_epi8(v, _mm_setzero_si128());  // 0x01..0x7F
    const __m128i lead = _mm_or_si128(_mm_cmpeq_epi8(v, d0), _mm_cmpeq_epi8(v, d1));
    const __m128i afterD0 = _mm_cmpeq_epi8(before, d0);
    const __m128i afterD1 = _mm_cmpeq_epi8(before, d1);
    const __m128i trailD0 = _mm_and_si128(afterD0, inRange(0x90, 0xBF));
    const __m128i trailD1 = _mm_and_si128(afterD1, inRange(0x80, 0x8F));
    const __m128i trail = _mm_or_si128(trailD0, trailD1);
    // Good: ASCII, lead or trail, and a trail wherever a lead came before.
    const __m128i good = _mm_andnot_si128(_mm_andnot_si128(trail, _mm_or_si128(afterD0, afterD1)),
                                          _mm_or_si128(_mm_or_si128(ascii, lead), trail));
    const auto leads = static_cast<unsigned>(_mm_movemask_epi8(lead));
    const std::size_t left = static_cast<std::size_t>(end - p);
    unsigned inside = left >= 16 ? 0xFFFFu : (1u << left) - 1;
    unsigned bad = ~static_cast<unsigned>(_mm_movemask_epi8(good)) & inside;
    // A lead byte at the very end of the text has lost its trail.
    if (left <= 16) bad |= leads & (1u << (left - 1));
    const unsigned stop = bad ? static_cast<unsigned>(__builtin_ctz(bad)) : 16;
    const unsigned keep = ~leads & inside & ((1u << stop) - 1);
    const __m128i bytes = _mm_add_epi8(_mm_add_epi8(v, _mm_and_si128(trailD0, _mm_set1_epi8(0x30))),
                                       _mm_and_si128(trailD1, _mm_set1_epi8(0x70)));
    auto shuffle = [](unsigned mask) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.shuffle[mask].data()));
    };
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(bytes, shuffle(keep & 0xFF)));
    o += kPack.count[keep & 0xFF];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(_mm_srli_si128(bytes, 8), shuffle(keep >> 8)));
    o += kPack.count[keep >> 8];
    if (!bad) {
      if (left <= 16) return true;
      p += 16;
      previous = v;
      pendingLead = (leads >> 15) & 1;
      continue;
    }
    // The sequence the bad byte belongs to starts at the lead before it, if there is one.
    const unsigned char* sequence = p + stop;
    if (stop > 0 ? (leads >> (stop - 1)) & 1 : pendingLead) --sequence;
    p = convertSequence(sequence, end, o);
    if (!p) return false;
    previous = _mm_setzero_si128();
    pendingLead = false;
  }
  // A lead byte left by the last step is converted with its trail.
  return convertRest(pendingLead ? p - 1 : p, end, readable, o);
}

const bool kHasSsse3 = __builtin_cpu_supports("ssse3");
#endif

}  // namespace

bool Utf8ToCp1251(std::string_view text, const char* readableEnd, char* const first, std::size_t& written,
                  Utf8Steps steps) {
  char* o = first;
  const auto* const p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  const auto* const readable = reinterpret_cast<const unsigned char*>(readableEnd);
#if ZELOM_XML_BLOCKS
  const bool blocks = steps == Utf8Steps::Fastest && kHasSsse3;
  const bool ok = blocks ? convertInBlocks(p, end, readable, o) : convertRest(p, end, readable, o);
#else
  (void)steps;
  const bool ok = convertRest(p, end, readable, o);
#endif
  written = static_cast<std::size_t>(o - first);
  return ok;
}

}  // namespace xml
