#pragma once
// The device clock and the session's time zone Z: the device keeps its clock Z hours
// behind the time shown to the user. Calendar fields are in the PC's local time zone
// (TZ), as the C library's mktime/localtime_r see it.

#include "link/datetime.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace ops {

using ClockFields = lnk::DateTimeFields;

// 2000-01-01 00:00:00 UTC: the earliest time written to a device.
constexpr std::time_t kEarliestDeviceTime = 946684800;

// Device clock fields as the user sees them (Z hours ahead).
std::optional<ClockFields> deviceToShown(const ClockFields& device, int zone);
// Time shown to the user as the fields to write to the device, never before 2000
// (UTC); nullopt when the result does not fit the clock's one-byte year.
std::optional<ClockFields> shownToDevice(const ClockFields& shown, int zone);

// "dd/mm/yyyy  hh:mm:ss".
std::string formatClockText(const ClockFields& f);

} // namespace ops
