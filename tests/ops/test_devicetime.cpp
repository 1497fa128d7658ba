/*
 * Checks how the device clock's fields convert to and from the time shown on the PC for a given
 * zone, with each test pinning the PC's zone through TzGuard. Going from device to shown moves the
 * time forward by the zone hours, and going from shown to device moves it back, with the day,
 * month and year carrying over. Writing clamps anything earlier than the floor up to that floor
 * and gives no value for years the clock cannot hold. formatClockText is checked for its fixed
 * day-first layout.
 */
#include "ops/devicetime.h"
#include "tzguard.h"

#include <gtest/gtest.h>

namespace {

using ops::ClockFields;

// The casts narrow each value to its field type without checking, so callers pass values that are
// already in range.
ClockFields at(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second)
{
    ClockFields f;
    f.year = static_cast<std::uint16_t>(year);
    f.month = static_cast<std::uint8_t>(month);
    f.day = static_cast<std::uint8_t>(day);
    f.hour = static_cast<std::uint8_t>(hour);
    f.minute = static_cast<std::uint8_t>(minute);
    f.second = static_cast<std::uint8_t>(second);
    return f;
}

TEST(DeviceTime, ZoneThreeShiftsBothWays)
{
    TzGuard tz("MSK-3");
    EXPECT_EQ(ops::deviceToShown(at(2024, 3, 15, 9, 0, 0), 3), at(2024, 3, 15, 12, 0, 0));
    EXPECT_EQ(ops::shownToDevice(at(2024, 3, 15, 12, 0, 0), 3), at(2024, 3, 15, 9, 0, 0));
    // Across midnight and a month end.
    EXPECT_EQ(ops::deviceToShown(at(2024, 2, 29, 22, 30, 5), 3), at(2024, 3, 1, 1, 30, 5));
    EXPECT_EQ(ops::shownToDevice(at(2024, 3, 1, 1, 30, 5), 3), at(2024, 2, 29, 22, 30, 5));
    // A negative zone.
    EXPECT_EQ(ops::shownToDevice(at(2024, 3, 15, 12, 0, 0), -1), at(2024, 3, 15, 13, 0, 0));
}

TEST(DeviceTime, NothingBeforeTheYear2000IsWritten)
{
    {
        TzGuard tz("UTC0");
        // Both 1999-12-31 23:59:59 and 1970-01-01 are raised to the floor. The floor itself and
        // the second after it pass through unchanged.
        EXPECT_EQ(ops::shownToDevice(at(1999, 12, 31, 23, 59, 59), 0), at(2000, 1, 1, 0, 0, 0));
        EXPECT_EQ(ops::shownToDevice(at(1970, 1, 1, 0, 0, 0), 0), at(2000, 1, 1, 0, 0, 0));
        EXPECT_EQ(ops::shownToDevice(at(2000, 1, 1, 0, 0, 0), 0), at(2000, 1, 1, 0, 0, 0));
        EXPECT_EQ(ops::shownToDevice(at(2000, 1, 1, 0, 0, 1), 0), at(2000, 1, 1, 0, 0, 1));
    }
    // The floor is 2000-01-01 00:00:00 UTC, written as the PC's local fields.
    TzGuard tz("MSK-3");
    // Without the floor, shown 02:00 in zone 3 would become 23:00 on 1999-12-31. It is raised to
    // 00:00 UTC, which the PC under MSK-3 holds as 03:00 local time.
    EXPECT_EQ(ops::shownToDevice(at(2000, 1, 1, 2, 0, 0), 3), at(2000, 1, 1, 3, 0, 0));
}

TEST(DeviceTime, YearsTheClockCannotHoldAreRefused)
{
    TzGuard tz("UTC0");
    // 2155-12-31 23:59:59 is the last moment accepted; one second later gives no value.
    EXPECT_TRUE(ops::shownToDevice(at(2155, 12, 31, 23, 59, 59), 0).has_value());
    EXPECT_FALSE(ops::shownToDevice(at(2156, 1, 1, 0, 0, 0), 0).has_value());
}

TEST(DeviceTime, Text)
{
    // The date is written day/month/year, followed by two spaces and the zero-padded 24-hour time.
    EXPECT_EQ(ops::formatClockText(at(2024, 3, 15, 9, 8, 7)), "15/03/2024  09:08:07");
}

} // namespace
