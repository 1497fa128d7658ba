// Hardware time to calendar time, the text of a time, and the texts built from them.
#include "seal/sealtexts.h"
#include "seal/sealtime.h"
#include "tests/seal/scopedtz.h"

#include <gtest/gtest.h>

using namespace seal;

namespace {

constexpr uint32_t kJan1 = 1704067200; // 2024-01-01 00:00:00 UTC

// Key 5 runs at half a second a tick; key 6 has no reference time; key 7 has equal
// counters; the second key-5 row must never be used for key 5.
const TimeTable kTable = {
    {1, 5, 1000, kJan1, 3000, kJan1 + 1000},
    {2, 6, 0, 0, 0, 0},
    {3, 7, 500, kJan1 + 86400, 500, kJan1 + 86410},
    {4, 5, 0, 1600000000, 10, 1600000100},
};

const TimeDisplay kUtc{true, 0};
const TimeDisplay kZone3{false, 3};

// Summer time on, summer time off, half-hour offset, and UTC: shown times never move.
const char* const kZones[] = {"EST5EDT,M3.2.0,M11.1.0", "CET-1CEST,M3.5.0,M10.5.0/3", "IST-5:30", "UTC0"};

} // namespace

TEST(SealTime, SecondsPerTick)
{
    struct Case {
        const char* what;
        TimeTable table;
        uint8_t key;
        float want;
    } cases[] = {
        {"empty table", {}, 5, 1.0f},
        {"no row with the key", kTable, 9, 1.0f},
        {"first of two rows with the key", kTable, 5, 0.5f},
        {"equal counters", kTable, 7, 1.0f},
        {"zero times", kTable, 6, 1.0f},
        {"time going back", {{0, 1, 0, 100, 10, 50}}, 1, 1.0f},
        {"counter going back", {{0, 1, 10, 100, 0, 150}}, 1, 1.0f},
        {"differences are signed 32-bit", {{0, 1, 0xFFFFFFF0u, 100, 0x10, 132}}, 1, 1.0f},
        {"rounded to single precision", {{0, 1, 0, 100, 3, 101}}, 1, 1.0f / 3.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(secondsPerTick(c.table, c.key), c.want) << c.what;
}

TEST(SealTime, CalendarTimeOfAHardwareTime)
{
    struct Case {
        const char* what;
        TimeTable table;
        uint8_t key;
        uint32_t counter;
        int32_t want;
    } cases[] = {
        {"empty table", {}, 5, 1000, 0},
        {"no row with the key", kTable, 9, 1000, 0},
        {"reference time unknown", kTable, 6, 1000, 0},
        {"half a second a tick from the first key-5 row", kTable, 5, 3000, int32_t(kJan1 + 1000)},
        {"before the reference point", kTable, 5, 0, int32_t(kJan1 - 500)},
        {"equal counters advance a second a tick", kTable, 7, 510, int32_t(kJan1 + 86410)},
        {"truncated toward zero, forward", {{0, 1, 100, 1000, 103, 1001}}, 1, 102, 1000},
        {"truncated toward zero, backward", {{0, 1, 100, 1000, 103, 1001}}, 1, 98, 1000},
        // 2^24 + 1 ticks is not a single-precision number: it rounds to 2^24.
        {"single-precision tick count", {{0, 1, 0, 1000, 0, 0}}, 1, 16777217, 1000 + 16777216},
        {"32-bit wrap-around", {{0, 1, 0, 0xFFFFFF00u, 0, 0}}, 1, 0x200, 0x100},
        {"taken as signed", {{0, 1, 0, 0x7FFFFFFFu, 0, 0}}, 1, 1, INT32_MIN},
        // 2^31 seconds a tick times 2^31 ticks: the product is 2^62, whose low 32 bits are 0.
        {"largest product", {{0, 1, 0, 1000, 1, 0x7FFFFFFFu + 1000u}}, 1, 0x7FFFFFFF, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(calendarTime(c.table, c.key, c.counter), c.want) << c.what;
}

TEST(SealTime, TextOfACalendarTimeIsTheSameInEveryPcZone)
{
    struct Case {
        int64_t t;
        TimeDisplay display;
        const char* want;
    } cases[] = {
        {0, kUtc, "---"},
        {0, kZone3, "---"},
        {kJan1, kUtc, "01/01/2024 00:00:00"},
        {kJan1, kZone3, "01/01/2024 03:00:00"},  // 0 h UTC with zone 3 shows 03:00 the same day
        {kJan1, {false, -5}, "31/12/2023 19:00:00"},
        {kJan1, {true, -5}, "01/01/2024 00:00:00"},  // the zone counts only when UTC is off
        {1690000000, kUtc, "22/07/2023 04:26:40"}, // summer time on the PC changes nothing
        {-1, kUtc, "31/12/1969 23:59:59"},
        {4294967295, kUtc, "07/02/2106 06:28:15"},
        {INT64_MAX, kUtc, "---"}, // cannot be broken down
    };
    for (const char* zone : kZones) {
        ScopedTz tz(zone);
        for (const Case& c : cases)
            EXPECT_EQ(timeText(c.t, "---", c.display), c.want) << zone << " t=" << c.t;
    }
}

TEST(SealTime, FieldsGoBothWays)
{
    DateTimeFields fields;
    EXPECT_EQ(timeText(0, "x", kUtc, &fields), "x");
    EXPECT_EQ(fields, DateTimeFields{});

    timeText(kJan1 + 3723, "---", kZone3, &fields);
    EXPECT_EQ(fields, (DateTimeFields{2024, 1, 1, 3, 2, 4})); // year, month, day, s, min, h

    const TimeDisplay displays[] = {kUtc, kZone3, {false, -11}, {true, 7}};
    const int64_t times[] = {kJan1, 1690000000, 946684800, 1711846800 /* a summer-time switch */};
    for (const char* zone : kZones) {
        ScopedTz tz(zone);
        for (const TimeDisplay& d : displays)
            for (int64_t t : times) {
                timeText(t, "---", d, &fields);
                EXPECT_EQ(fieldsToTime(fields, d), t) << zone << " zone " << d.zone << " t=" << t;
            }
    }
}

TEST(SealTexts, TimeTableListing)
{
    ScopedTz tz("CET-1CEST,M3.5.0,M10.5.0/3");
    std::vector<ListingRow> want = {
        {"001", "31/12/2023 23:51:40", "005-1000    ", "01/01/2024 00:00:00", "005-3000    ",
         "01/01/2024 00:16:40", "0.5000"},
        {"002", "---", "006-0       ", "---", "006-0       ", "---", "1.0000"},
        {"003", "01/01/2024 23:51:40", "007-500     ", "02/01/2024 00:00:00", "007-500     ",
         "02/01/2024 00:00:10", "1.0000"},
        // A duplicate key: restart time and tick come from the first row, the rest from its own.
        {"004", "31/12/2023 23:51:40", "005-0       ", "13/09/2020 12:26:40", "005-10      ",
         "13/09/2020 12:28:20", "0.5000"},
    };
    EXPECT_EQ(timeTableListing(kTable, kUtc), want);
    EXPECT_TRUE(timeTableListing({}, kUtc).empty());
    EXPECT_EQ(timeTableListing(kTable, kZone3)[0][1], "01/01/2024 02:51:40");

    EXPECT_STREQ(kTimeTableColumns[0].title, "Рестарт");
    EXPECT_EQ(kTimeTableColumns[6].width, 80);
}

TEST(SealTexts, EventTextOfOneSensor)
{
    ScopedTz tz("EST5EDT,M3.2.0,M11.1.0");
    // The last counter is 1001 ticks before the reference: -500.5 s truncates to -500.
    std::vector<EventRecord> records = {{3, 5, 3000}, {2, 6, 42}, {0, 9, 1}, {1, 5, 4294967295u}};
    EXPECT_EQ(eventText(records, kTable, kUtc),
              "ОТКРЫТО(  3)  \t005-3000       01/01/2024 00:16:40\r\n"
              "закрыто(  2)  \t006-42         --/--/---- --:--:--\r\n"
              "закрыто(  0)  \t009-1          --/--/---- --:--:--\r\n"
              "ОТКРЫТО(  1)  \t005-4294967295  31/12/2023 23:51:40\r\n");
    EXPECT_EQ(eventText({records[0]}, kTable, kZone3), "ОТКРЫТО(  3)  \t005-3000       01/01/2024 03:16:40\r\n");
    EXPECT_EQ(eventText({}, kTable, kUtc), "");
    EXPECT_EQ(eventText({records[0]}, {}, kUtc), "ОТКРЫТО(  3)  \t005-3000       --/--/---- --:--:--\r\n");
}
