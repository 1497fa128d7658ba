#pragma once
// Calendar fields as the device and the seal exchange them, and their conversions.

#include <cstdint>
#include <ctime>

namespace lnk {

struct DateTimeFields {
    std::uint16_t year = 0;  // full year, e.g. 2024
    std::uint8_t month = 0;  // 1..12
    std::uint8_t day = 0;    // 1..31
    std::uint8_t second = 0;
    std::uint8_t minute = 0;
    std::uint8_t hour = 0;

    bool operator==(const DateTimeFields&) const = default;
};

// Seconds and minutes at most 59, hour at most 23, day 1..31, month 1..12.
bool clockFieldsValid(const DateTimeFields& date);

// The fields read as local time (daylight saving left to the C library); -1 when mktime fails.
std::time_t localTimeOf(const DateTimeFields& date);

// Local calendar fields of a calendar time.
DateTimeFields fieldsOfLocalTime(std::time_t when);

} // namespace lnk
