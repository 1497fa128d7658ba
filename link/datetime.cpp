/*
 * Converts calendar fields to and from the C library's local time, and checks their ranges.
 */
#include "link/datetime.h"

namespace lnk {

bool clockFieldsValid(const DateTimeFields& d)
{
    return d.second <= 59 && d.minute <= 59 && d.hour <= 23 && d.day >= 1 && d.day <= 31 && d.month >= 1
        && d.month <= 12;
}

std::time_t localTimeOf(const DateTimeFields& d)
{
    std::tm tm{};
    tm.tm_year = d.year - 1900;
    tm.tm_mon = d.month - 1;
    tm.tm_mday = d.day;
    tm.tm_hour = d.hour;
    tm.tm_min = d.minute;
    tm.tm_sec = d.second;
    // -1 lets mktime decide whether daylight saving applies on that date instead of forcing
    // standard time.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

DateTimeFields fieldsOfLocalTime(std::time_t when)
{
    std::tm tm{};
    localtime_r(&when, &tm);
    DateTimeFields d;
    // tm_year counts from 1900 and tm_mon from 0, the reverse of the offsets applied in
    // localTimeOf.
    d.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
    d.month = static_cast<std::uint8_t>(tm.tm_mon + 1);
    d.day = static_cast<std::uint8_t>(tm.tm_mday);
    d.hour = static_cast<std::uint8_t>(tm.tm_hour);
    d.minute = static_cast<std::uint8_t>(tm.tm_min);
    d.second = static_cast<std::uint8_t>(tm.tm_sec);
    return d;
}

} // namespace lnk
