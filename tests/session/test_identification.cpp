/*
 * Checks how identification replies and passport records decode into the session's texts and model
 * choice, one case table per behaviour. The identification cases show the letter in bits 0-6, the
 * coprocessor count in bits 8-11 and the version as a decimal number split into three parts. The
 * passport cases build zero-filled records of different lengths with the `passport` helper, then
 * check which fields `decodePassport` takes from each length. The last test checks how
 * `chooseModel` maps a model text to a number and an index.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "session/identification.h"
#include "session/passport.h"

namespace {

TEST(Identification, KindsAndDescriptions)
{
    // One expected decoding for each identification code and version value; `kind` is -1 when the
    // letter is not one the session knows.
    struct Case {
        std::uint16_t code;
        std::uint32_t value;
        int kind;
        bool programmerRunning;
        std::uint32_t coprocessors;
        const char* description;
    };
    // The codes show the bit layout: 0x0267 gives 'g' with 2 coprocessors, 0xE7 still gives 'g'
    // with bit 7 set, and 0x0F6C gives 15 coprocessors. The unknown letter 'A' and code 0 give
    // kind -1 with an empty description, yet count as a running programmer.
    const Case cases[] = {
        {0x0267, 10203, 'g', true, 2, "Программатор  Ver. 1.2.3  [Сопроцессоров: 2]"},
        {0x00E7, 10203, 'g', true, 0, "Программатор  Ver. 1.2.3"}, // bit 7 is not part of the letter
        {0xF065, 0, 'e', false, 0, "Начальный программатор  Ver. 0.0.0"}, // bits 12-15 unused
        {0x0366, 991299, 'f', false, 3, "Загрузчик  Ver. 99.12.99"},      // no coprocessor text but for g
        {0x006B, 20000, 'k', false, 0, "Программатор BF-506  Ver. 2.0.0"},
        {0x0F6C, 1, 'l', false, 15, "Boot BF-506  Ver. 0.0.1"},
        {0x0041, 10203, -1, true, 0, ""},
        {0x0000, 0, -1, true, 0, ""},
    };
    for (const auto& c : cases) {
        const auto id = session::decodeIdentification(c.code, c.value);
        // The code is streamed after each expectation so that a failure names the row it came
        // from.
        EXPECT_EQ(id.kind, c.kind) << c.code;
        EXPECT_EQ(id.programmerRunning, c.programmerRunning) << c.code;
        EXPECT_EQ(id.coprocessors, c.coprocessors) << c.code;
        EXPECT_EQ(session::describe(id), c.description) << c.code;
    }
    // The version is split as value / 10000, (value / 100) % 100 and value % 100, so 4294967295
    // gives 429496, 72 and 95. The first part is not limited to two digits.
    EXPECT_EQ(session::versionText(4294967295u), "Ver. 429496.72.95");
}

// Builds a zero-filled record of `size` bytes. The MAC goes at bytes 11-16, the serial at 17 and
// the extra serial at 68, each only when the record is long enough to hold it. A short record
// keeps zeros where a field would go.
std::vector<std::uint8_t> passport(std::size_t size)
{
    std::vector<std::uint8_t> p(size, 0);
    const std::uint8_t mac[6] = {0x00, 0x1A, 0xB2, 0x03, 0xFF, 0x10};
    if (size >= 17)
        std::memcpy(&p[11], mac, 6);
    if (size >= 30)
        std::memcpy(&p[17], "SN-0001", 7);
    if (size >= 80)
        std::memcpy(&p[68], "\xC4\xCE\xCF-7", 5); // "ДОП-7" in Windows-1251
    return p;
}

TEST(Passport, LayoutsByLength)
{
    // With 122 bytes, the three bytes from 119 on become the model text, each shown as two hex
    // digits.
    auto p122 = passport(122);
    p122[119] = 1;
    p122[120] = 2;
    p122[121] = 3;
    const auto a = session::decodePassport(p122.data(), p122.size());
    EXPECT_EQ(a.mac, "00-1A-B2-03-FF-10");
    EXPECT_EQ(a.serial, "SN-0001");
    EXPECT_EQ(a.serialExtra, "ДОП-7");
    EXPECT_EQ(a.modelText, "Addr=0x01 Type=0x02  Peref=0x03");
    EXPECT_EQ(a.matchText, "");

    // Records of 183 and 185 bytes both carry a model text at offset 122. The model text keeps
    // what follows the ':' converted to UTF-8, while the match text keeps the raw bytes before
    // conversion.
    for (std::size_t size : {std::size_t{183}, std::size_t{185}}) {
        auto p = passport(size);
        const char model[] = "ZELOM:ZELOM334i \xCC\xEE\xE4\xE5\xEB\xFC";
        std::memcpy(&p[122], model, sizeof model);
        const auto b = session::decodePassport(p.data(), p.size());
        EXPECT_EQ(b.modelText, "ZELOM334i Модель") << size;
        EXPECT_EQ(b.matchText, std::string(model)) << size; // raw bytes, whole text
        EXPECT_EQ(b.serial, "SN-0001") << size;
    }

    // Between the layouts only the MAC address and the serial numbers count.
    for (std::size_t size : {std::size_t{0}, std::size_t{16}, std::size_t{121}, std::size_t{150}, std::size_t{184}}) {
        const auto p = passport(size);
        const auto c = session::decodePassport(p.data(), p.size());
        EXPECT_FALSE(c.hasModelText) << size;
        EXPECT_EQ(c.modelText, "") << size;
        EXPECT_EQ(c.mac, size >= 17 ? "00-1A-B2-03-FF-10" : "00-00-00-00-00-00") << size;
    }
}

TEST(Passport, EdgeTexts)
{
    // Fills each text field to its edge: a 50-character serial is dropped to empty while a
    // 49-character extra serial is kept. The 61 'M's run up to byte 183, the end of the record.
    auto p = passport(183);
    std::memset(&p[17], 'x', 50); // 50 characters: not taken
    std::memset(&p[68], 'y', 49); // 49 characters: taken
    std::memset(&p[122], 'M', 61); // unterminated model text ends with its field
    const auto d = session::decodePassport(p.data(), p.size());
    EXPECT_EQ(d.serial, "");
    EXPECT_EQ(d.serialExtra, std::string(49, 'y'));
    EXPECT_EQ(d.modelText, std::string(61, 'M')); // no ":" keeps the whole text
    EXPECT_EQ(d.matchText, std::string(61, 'M'));
}

TEST(Passport, ModelChoice)
{
    // `index` 0 with an empty `number` means that no model matched.
    struct Case {
        const char* text;
        const char* number;
        int index;
    };
    // The rows show which spellings match: "ZELOM36x" picks 336 and "ZELOM37V4" picks 337, but
    // "ZELOM37V3" matches nothing. In "ZELOM36 ZELOM334i" the 334 wins although it comes later in
    // the text, so the order of the model list decides, not the position in the text.
    const Case cases[] = {
        {"ZELOM334i R2", "334", 1},
        {"ZELOM36x", "336", 2},
        {"ZELOM37V4", "337", 3},
        {"ZELOM37V3", "", 0},
        {"ZELOM36 ZELOM334i", "334", 1}, // first in the list wins
        {"", "", 0},
    };
    for (const auto& c : cases) {
        const auto m = session::chooseModel(c.text);
        EXPECT_EQ(m.number, c.number) << c.text;
        EXPECT_EQ(m.index, c.index) << c.text;
    }
}

} // namespace
