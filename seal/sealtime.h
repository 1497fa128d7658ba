// Seal hardware times (restart key, counter) to calendar time, and calendar time to text.
// Calendar times are seconds since 1970-01-01 UTC. Shown times are UTC, or UTC plus the
// seal's zone in whole hours when UTC display is off; the PC's own zone plays no part.
#pragma once

#include "link/datetime.h"
#include "seal/sealreply.h"

#include <cstdint>
#include <string>

namespace seal {

// The date-time fields the time page's date and time pickers exchange.
using DateTimeFields = lnk::DateTimeFields;

// How times are shown: UTC, or UTC + zone hours.
struct TimeDisplay {
    bool showUtc = true;
    int32_t zone = 0;
};

// Seconds per hardware tick of restart key k, from the first row with that key;
// 1.0 when there is none or its counters or times do not advance.
float secondsPerTick(const TimeTable& table, uint8_t key);

// Calendar time of the hardware time (key, counter); 0 = no time (no row with the key,
// or its reference time is unknown). Single-precision steps, 32-bit wrap-around.
int32_t calendarTime(const TimeTable& table, uint8_t key, uint32_t counter);

// "dd/mm/yyyy hh:mm:ss" of t as the display says, or the placeholder for t = 0 or a
// time that cannot be broken down. The fields, when asked for, are all zero then.
std::string timeText(int64_t t, const char* placeholder, const TimeDisplay& display,
                     DateTimeFields* fields = nullptr);

// The inverse of timeText's breakdown: fields as shown back to a calendar time.
int64_t fieldsToTime(const DateTimeFields& fields, const TimeDisplay& display);

// "%03u-%u": the text form of a hardware time.
std::string hardwareTimeText(uint8_t key, uint32_t counter);

} // namespace seal
