#include "ops/devicetime.h"

#include <cstdio>

namespace ops {

std::optional<std::time_t> toCalendarTime(const ClockFields& local)
{
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        return std::nullopt;
    return t;
}

std::optional<ClockFields> toLocalFields(std::time_t t)
{
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr || tm.tm_year < 0 || tm.tm_year > 65535 - 1900)
        return std::nullopt;
    ClockFields f;
    f.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
    f.month = static_cast<std::uint8_t>(tm.tm_mon + 1);
    f.day = static_cast<std::uint8_t>(tm.tm_mday);
    f.hour = static_cast<std::uint8_t>(tm.tm_hour);
    f.minute = static_cast<std::uint8_t>(tm.tm_min);
    f.second = static_cast<std::uint8_t>(tm.tm_sec);
    return f;
}

std::optional<ClockFields> deviceToShown(const ClockFields& device, int zone)
{
    const auto t = toCalendarTime(device);
    if (!t || *t <= 0)
        return std::nullopt;
    return toLocalFields(*t + std::time_t{zone} * 3600);
}

std::optional<ClockFields> shownToDevice(const ClockFields& shown, int zone)
{
    const auto t = toCalendarTime(shown);
    if (!t)
        return std::nullopt;
    std::time_t device = *t - std::time_t{zone} * 3600;
    if (device < kEarliestDeviceTime)
        device = kEarliestDeviceTime;
    auto fields = toLocalFields(device);
    if (fields && fields->year > 1900 + 255)
        return std::nullopt;
    return fields;
}

std::uint32_t clockCommandValue(const ClockFields& d)
{
    return std::uint32_t{d.second} | std::uint32_t{d.minute} << 8 | std::uint32_t{d.hour} << 16 |
           std::uint32_t{d.day} << 24;
}

std::uint16_t clockCommandParameter(const ClockFields& d)
{
    return static_cast<std::uint16_t>(d.month | ((d.year - 1900) & 0xFF) << 8);
}

std::string formatClockText(const ClockFields& f)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04u  %02u:%02u:%02u", unsigned{f.day}, unsigned{f.month},
                  unsigned{f.year}, unsigned{f.hour}, unsigned{f.minute}, unsigned{f.second});
    return buf;
}

} // namespace ops
