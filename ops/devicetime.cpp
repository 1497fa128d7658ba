/*
 * Converts clock fields between the device's clock and the time shown to the user by going through
 * calendar seconds: the input fields become a time_t, that value is shifted by zone hours, and it
 * is split back into local-time fields.
 */
#include "ops/devicetime.h"

#include <cstdio>

namespace ops {

namespace {

std::optional<std::time_t> toCalendarTime(const ClockFields& local)
{
    const std::time_t t = lnk::localTimeOf(local);
    if (t == static_cast<std::time_t>(-1))
        return std::nullopt;
    return t;
}

} // namespace

std::optional<ClockFields> deviceToShown(const ClockFields& device, int zone)
{
    const auto t = toCalendarTime(device);
    // A failed conversion returns -1, which the "<= 0" test also rejects; with zone 3, device
    // 10:00 becomes shown 13:00.
    if (!t || *t <= 0)
        return std::nullopt;
    return lnk::fieldsOfLocalTime(*t + std::time_t{zone} * 3600);
}

std::optional<ClockFields> shownToDevice(const ClockFields& shown, int zone)
{
    const auto t = toCalendarTime(shown);
    if (!t)
        return std::nullopt;
    std::time_t device = *t - std::time_t{zone} * 3600;
    if (device < kEarliestDeviceTime)
        device = kEarliestDeviceTime;
    const ClockFields fields = lnk::fieldsOfLocalTime(device);
    // The year must lie in 1900..2155 so that year minus 1900 fits in one byte.
    if (fields.year < 1900 || fields.year > 1900 + 255)
        return std::nullopt;
    return fields;
}

std::string formatClockText(const ClockFields& f)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04u  %02u:%02u:%02u", unsigned{f.day}, unsigned{f.month},
                  unsigned{f.year}, unsigned{f.hour}, unsigned{f.minute}, unsigned{f.second});
    return buf;
}

} // namespace ops
