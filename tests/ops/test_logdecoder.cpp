/*
 * Checks the binary log decoder, the text-log converter, the selector rotation and the source and
 * event tables. Binary logs are built by hand: the tag "HEX ", an 8-byte little-endian time in
 * nanoseconds, then 24-byte records, and each decoded result is compared as UTF-8 text with CR LF
 * line ends. Tests that print times set a zone with TzGuard first, since the decoder prints local
 * time.
 */
#include "ops/logdecoder.h"
#include "ops/logtables.h"
#include "tzguard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Nanoseconds per second; all times here are nanoseconds since the Unix epoch.
constexpr std::uint64_t kSecond = 1000000000ull;
// 2023-11-14 22:13:20 UTC
constexpr std::uint64_t kT0 = 1700000000ull * kSecond;

// Appends the low width bytes of v, least significant first.
void putLe(std::string& out, std::uint64_t v, int width)
{
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string header(std::uint64_t now)
{
    std::string h = "HEX ";
    putLe(h, now, 8);
    return h;
}

// A 24-byte record: 8 time, 9 name, 1 source, 2 event and two 2-byte parameters; resize pads a
// short name with NULs and cuts a long one at nine, so a nine-letter name has no terminator.
std::string record(std::uint64_t time, std::string name, unsigned source, unsigned event, unsigned p1 = 0,
                   unsigned p2 = 0)
{
    std::string r;
    putLe(r, time, 8);
    name.resize(9, '\0');
    r += name;
    putLe(r, source, 1);
    putLe(r, event, 2);
    putLe(r, p1, 2);
    putLe(r, p2, 2);
    return r;
}

TEST(LogDecoder, HeaderOnlyGivesCurrTimeAndBlankLine)
{
    TzGuard tz("UTC0");
    // Milliseconds are cut, not rounded: 123456789 ns prints .123.
    EXPECT_EQ(ops::decodeLog(header(kT0 + 123456789)), "CurrTime 14/11/2023 22:13:20.123\r\n\r\n");
    // Fewer bytes than a header still decode (time 0) rather than read past the end.
    EXPECT_EQ(ops::decodeLog("HEX "), "CurrTime 01/01/1970 00:00:00.000\r\n\r\n");
}

TEST(LogDecoder, TimesAreShownInLocalTime)
{
    // MSK-3 is a POSIX zone three hours east of UTC, so 22:13:20 becomes 01:13:20 the next day.
    TzGuard tz("MSK-3");
    EXPECT_EQ(ops::decodeLog(header(kT0 + 999999999)), "CurrTime 15/11/2023 01:13:20.999\r\n\r\n");
}

TEST(LogDecoder, RecordLines)
{
    TzGuard tz("UTC0");
    struct Case {
        const char* what;
        std::string record;
        const char* line;
    };
    // Parameters print in upper-case hex without padding; an unknown event shows its decimal code
    // in brackets, an unknown source "----", an empty name "---", and a zero time replaces the
    // whole line with "-------".
    const Case cases[] = {
        {"known source and event", record(kT0 + kSecond / 2, "main", 30, 1, 0xAB, 0),
         "14/11/2023 22:13:20.500  Система         main         - Запуск системы -  AB  0\r\n"},
        {"short event text is padded to 15", record(kT0, "t", 105, 23, 1, 0xFFFF),
         "14/11/2023 22:13:20.000  Kernel          t            Остановка        1  FFFF\r\n"},
        {"unknown event code", record(kT0, "drv", 75, 65535, 0xBEEF, 1),
         "14/11/2023 22:13:20.000  Драйвер         drv          [65535] !Неизвестная ошибка!  BEEF  1\r\n"},
        {"unknown source code", record(kT0, "x", 31, 0),
         "14/11/2023 22:13:20.000  ----            x            - Запуск программы из FLASH -  0  0\r\n"},
        {"empty task name", record(kT0, "", 135, 176, 2, 3),
         "14/11/2023 22:13:20.000  Сеть            ---          Состояние линка  2  3\r\n"},
        {"nine-character name keeps its last letter, not the source byte",
         record(kT0, "ABCDEFGHI", 90, 97),
         "14/11/2023 22:13:20.000  Программатор    ABCDEFGHI    Запуск программатора  0  0\r\n"},
        {"Windows-1251 task name counts characters", record(kT0, "\xC7\xE0\xE4\xE0\xF7\xE0", 45, 62),
         "14/11/2023 22:13:20.000  Процесс         Задача       "
         "Ошибка ввода/вывода регистра \"команда\" ТУ  0  0\r\n"},
        {"empty record", record(0, "ignored", 30, 1), "-------\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ops::decodeLog(header(kT0) + c.record), std::string("CurrTime 14/11/2023 22:13:20.000\r\n\r\n") + c.line);
    }
}

TEST(LogDecoder, TrailingPartialRecordIsIgnored)
{
    TzGuard tz("UTC0");
    const std::string whole = header(kT0) + record(kT0, "a", 30, 0) + record(0, "", 0, 0);
    const std::string expected = "CurrTime 14/11/2023 22:13:20.000\r\n\r\n"
                                 "14/11/2023 22:13:20.000  Система         a            - Запуск программы из FLASH -  0  0\r\n"
                                 "-------\r\n";
    // A record is 24 bytes, so tails of 1 to 23 bytes are dropped whatever they hold.
    for (std::size_t r : {0u, 1u, 23u})
        EXPECT_EQ(ops::decodeLog(whole + std::string(r, '\x7F')), expected) << "r=" << r;
    // Less than one record after the header: only the first line.
    EXPECT_EQ(ops::decodeLog(header(kT0) + std::string(23, 'x')), "CurrTime 14/11/2023 22:13:20.000\r\n\r\n");
}

TEST(LogDecoder, TextLogs)
{
    // Windows-1251 "Лог" then lines; with and without the final NUL.
    EXPECT_EQ(ops::logText("\xCB\xEE\xE3\r\nok\r\n"), "Лог\r\nok\r\n");
    // Text ends at the first NUL and whatever follows it is dropped.
    EXPECT_EQ(ops::logText(std::string("abc\0", 4)), "abc");
    EXPECT_EQ(ops::logText(std::string("abc\0junk", 8)), "abc");
    EXPECT_EQ(ops::logText(""), "");
    // "HEX" without its blank is text, not a binary log.
    EXPECT_EQ(ops::logText("HEX"), "HEX");
}

TEST(LogDecoder, SelectorRotationForTenCoprocessors)
{
    struct Case {
        unsigned listed, count;
        std::uint32_t sent;
    };
    // With ten entries the number sent is shifted by two and wraps: 1 gives 3, 8 gives 10, 9 gives
    // 1, 10 gives 2, while 0 stays 0; with any other count the listed number passes through.
    const Case cases[] = {
        {0, 10, 0}, {1, 10, 3}, {8, 10, 10}, {9, 10, 1}, {10, 10, 2},
        {1, 3, 1},  {9, 9, 9},  {11, 11, 11}, {1, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ops::logSelector(c.listed, c.count), c.sent) << c.listed << " of " << c.count;
}

TEST(LogTables, SourcesAndEvents)
{
    // 180 codes in strictly rising order from 0 to 230 leave gaps in that range, and every gap
    // gives the unknown-error text.
    const auto table = ops::logEventTable();
    ASSERT_EQ(table.size(), 180u);
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].code, table[i].code);
    EXPECT_EQ(table.front().code, 0);
    EXPECT_EQ(table.back().code, 230);

    EXPECT_STREQ(ops::logEventText(63), "Ошибка ввода/вывода регистра \"группа\" ТУ");
    EXPECT_STREQ(ops::logEventText(145), "Нет свободных контейнеров для записи скорректированных данных в adc");
    EXPECT_STREQ(ops::logEventText(230), "Ошибка подсистемы питания ТС - ТУ");
    for (unsigned gap : {45u, 46u, 48u, 53u, 76u, 148u, 164u, 175u, 231u, 65535u})
        EXPECT_STREQ(ops::logEventText(gap), "!Неизвестная ошибка!") << gap;

    EXPECT_STREQ(ops::logSourceText(60), "База данных");
    EXPECT_STREQ(ops::logSourceText(0), "----");
    EXPECT_STREQ(ops::logSourceText(255), "----");
}

} // namespace
