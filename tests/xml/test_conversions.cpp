// Numbers, IPv4 addresses and the Windows-1251 / UTF-8 conversions.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "helpers.h"
#include "xml/xml.h"

namespace {

constexpr std::int32_t kUntouched = 0x5A5A5A5A;

struct NumberCase {
  std::optional<std::string_view> text;
  bool ok;
  std::int32_t value;
};

TEST(ParseNumberText, DecimalHexAndFailures) {
  const NumberCase cases[] = {
      // hexadecimal needs a lower-case x and at least two digits
      {"0x1F", true, 31},
      {"0x05", true, 5},
      {"0xff", true, 255},
      {"0xFFFFFFFF", true, -1},
      {"0x5", false, kUntouched},
      {"0x1G", false, 1},  // the digits before the bad one stay
      {"0xG1", false, 0},
      // everything else reads like atoi and never fails
      {"0X1F", true, 0},
      {"12abc", true, 12},
      {"  -42", true, -42},
      {"+7", true, 7},
      {"abc", true, 0},
      {"0x", true, 0},
      {"4294967295", true, -1},  // saturates, then truncates like atoi
      // absent or empty
      {"", false, kUntouched},
      {std::nullopt, false, kUntouched},
  };
  for (const auto& c : cases) {
    std::int32_t out = kUntouched;
    EXPECT_EQ(xml::ParseNumberText(c.text, out), c.ok) << (c.text ? *c.text : "(none)");
    EXPECT_EQ(out, c.value) << (c.text ? *c.text : "(none)");
  }
}

struct AddressCase {
  std::optional<std::string_view> text;
  bool ok;
  std::uint32_t value;
};

TEST(ParseIPv4Text, PartsAndPartialOutputs) {
  const AddressCase cases[] = {
      {"192.168.0.1", true, 0xC0A80001},
      {"0.0.0.0", true, 0},
      {"255.255.255.255", true, 0xFFFFFFFF},
      {"1..2.3", true, 0x01000203},  // an empty part is 0
      {"1.2.3.", true, 0x01020300},
      {"256.1.1.1", false, 0},
      {"1.2.3", false, 0x00010200},  // no "." before the fourth part
      {"192.168.x", false, 0x00C0A800},
      {"1.2.3.4444", false, 0x01020300},
      {"1.2.-1.4", false, 0x00010200},
      {"", false, kUntouched},
      {std::nullopt, false, kUntouched},
  };
  for (const auto& c : cases) {
    std::uint32_t out = kUntouched;
    EXPECT_EQ(xml::ParseIPv4Text(c.text, out), c.ok) << (c.text ? *c.text : "(none)");
    EXPECT_EQ(out, c.value) << std::hex << (c.text ? *c.text : "(none)");
  }
}

TEST(TextSetters, UnsignedAndAddress) {
  xml::XmlNode node("a");
  xml::SetTextUnsigned(node, 80);
  EXPECT_EQ(node.text(), "80");
  xml::SetTextUnsigned(node, 4294967295u);
  EXPECT_EQ(node.text(), "4294967295");
  xml::SetTextIPv4(node, 0xC0A80001);
  EXPECT_EQ(node.text(), "192.168.0.1");
  xml::SetTextIPv4(node, 0xFFFFFFFF);
  EXPECT_EQ(node.text(), "255.255.255.255");
}

TEST(Cp1251ToUtf8, MatchesTheCLibraryForEveryByte) {
  for (int b = 1; b < 256; ++b) {
    const std::string single(1, static_cast<char>(b));
    const std::string expected = b == 0x98 ? std::string("\xC2\x98") : xmltest::utf8(single);
    EXPECT_EQ(xml::Cp1251ToUtf8(single), expected) << "byte " << b;
  }
}

TEST(Cp1251ToUtf8, KnownBytes) {
  EXPECT_EQ(xml::Cp1251ToUtf8("\xC0"), "\xD0\x90");
  EXPECT_EQ(xml::Cp1251ToUtf8("\xB8"), "\xD1\x91");
  EXPECT_EQ(xml::Cp1251ToUtf8("\xB9"), "\xE2\x84\x96");  // numero sign
  EXPECT_EQ(xml::Cp1251ToUtf8("\xB1"), "\xC2\xB1");
  EXPECT_EQ(xml::Cp1251ToUtf8("a<\xFF"), "a<\xD1\x8F");
  std::string out = "kept ";
  xml::Cp1251ToUtf8("\xC0", out);
  EXPECT_EQ(out, "kept \xD0\x90");
}

TEST(Utf8ToCp1251, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string back;
  ASSERT_TRUE(xml::Utf8ToCp1251(xml::Cp1251ToUtf8(all), back));
  EXPECT_EQ(back, all);
}

struct Utf8Case {
  std::string_view utf8;
  bool ok;
  std::string_view cp1251;
};

using namespace std::string_view_literals;

// Every rule of the conversion, each as short as it gets.
const Utf8Case kUtf8Cases[] = {
    // converted
    {"abc", true, "abc"},
    {"\xD0\x90\xD1\x8F", true, "\xC0\xFF"},
    {"\xD0\x81\xD1\x91", true, "\xA8\xB8"},  // Ё ё
    {"\xE2\x84\x96", true, "\xB9"},          // № from a three-byte sequence
    {"\xE2\x80\x94\xC2\xAB\xC2\xBB", true, "\x97\xAB\xBB"},
    {"\xC2\x98", true, "\x98"},
    // dropped: not in the code page, four to six bytes, overlong ASCII
    {"a\xC4\x80z", true, "az"},
    {"a\xE4\xB8\xADz", true, "az"},
    {"\xF0\x9F\x98\x80", true, ""},
    {"\xF8\x88\x80\x80\x80", true, ""},
    {"\xC1\x81", true, ""},
    {"\xE0\x80\xBC", true, ""},
    // failures: Windows-1251 text, stray continuation, truncation, NUL
    {"\xC0\xE1", false, ""},
    {"\x80", false, ""},
    {"\xFF", false, ""},
    {"\xD0", false, ""},
    {"a\xD1", false, ""},
    {"\xE2\x84", false, ""},
    {"a\0b"sv, false, ""},
};

TEST(Utf8ToCp1251, SequencesAndFailures) {
  for (const auto& c : kUtf8Cases) {
    std::string out = "junk";
    EXPECT_EQ(xml::Utf8ToCp1251(c.utf8, out), c.ok) << xmltest::utf8(c.cp1251);
    if (c.ok) {
      EXPECT_EQ(out, c.cp1251);
    }
  }
}

TEST(Utf8ToCp1251, LongTextIsConvertedWhole) {
  const std::string cyrillic = xmltest::cp1251("Длинный текст без ограничения длины. ");
  std::string text;
  while (text.size() < 5000) text += cyrillic;
  std::string back;
  ASSERT_TRUE(xml::Utf8ToCp1251(xml::Cp1251ToUtf8(text), back));
  EXPECT_EQ(back, text);
}

}  // namespace

// Long text is converted sixteen bytes at a time, and inside a larger buffer the conversion
// looks past the text's end. Every case, amid runs of letters of every length on both sides
// (so that it falls at every place of a step, and at the very end of the text), must give
// the same result as alone, and nothing may be written beyond the room promised.
TEST(Utf8ToCp1251, CasesAmidLettersAtEveryOffset) {
  const std::string letters = xmltest::cp1251("абвгдежзийклмнопрстуфхцчшщъыьэюяАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  for (const auto& c : kUtf8Cases) {
    for (std::size_t before = 0; before <= 34; ++before) {
      for (const std::size_t after : {0, 1, 7, 16, 17}) {
        const std::string head = letters.substr(0, before);
        const std::string tail = letters.substr(letters.size() - after);
        const std::string text = xml::Cp1251ToUtf8(head) + std::string(c.utf8) + xml::Cp1251ToUtf8(tail);
        const std::string expected = head + std::string(c.cp1251) + tail;
        std::string plain;
        ASSERT_EQ(xml::Utf8ToCp1251(text, plain), c.ok) << xmltest::utf8(expected);
        if (c.ok) {
          ASSERT_EQ(plain, expected);
        }
        // The same text in the middle of a buffer that goes on with more letters, converted
        // both as this processor can and as one without SSSE3 would.
        const std::string buffer = text + xml::Cp1251ToUtf8(letters);
        for (const auto steps : {xml::Utf8Steps::Fastest, xml::Utf8Steps::Portable}) {
          std::string out(text.size() + 8 + 4, '\x7F');
          std::size_t written = 0;
          ASSERT_EQ(xml::Utf8ToCp1251(std::string_view(buffer.data(), text.size()), buffer.data() + buffer.size(),
                                      out.data(), written, steps),
                    c.ok)
              << xmltest::utf8(expected);
          if (c.ok) {
            ASSERT_EQ(out.substr(0, written), expected);
          }
          ASSERT_EQ(out.substr(text.size() + 8), "\x7F\x7F\x7F\x7F");
        }
      }
    }
  }
}
