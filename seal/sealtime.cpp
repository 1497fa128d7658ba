/*
 * Converts seal hardware times (a restart key plus a tick counter) into calendar seconds, using
 * the first time-table row with that key, and formats calendar seconds as text in UTC or UTC plus
 * whole zone hours. secondsPerTick derives the tick rate from a row's reference and sync points.
 * calendarTime scales the counter's offset from the reference by that rate. timeText adds the
 * display shift and fieldsToTime subtracts it, so a shown value converts back to the time it came
 * from. No state is kept between calls.
 */
#include "seal/sealtime.h"

#include <cstdio>
#include <ctime>

namespace seal {

namespace {

// A linear scan, so with duplicate keys only the earliest row supplies both the rate and the
// reference.
const TimeRow* firstRowWithKey(const TimeTable& table, uint8_t key)
{
    for (const TimeRow& row : table)
        if (row.key == key)
            return &row;
    return nullptr;
}

int64_t displayShift(const TimeDisplay& display)
{
    // Example: zone 3 with UTC display off gives 10800 seconds; a negative zone shifts backwards.
    return display.showUtc ? 0 : int64_t(display.zone) * 3600;
}

} // namespace

float secondsPerTick(const TimeTable& table, uint8_t key)
{
    const TimeRow* row = firstRowWithKey(table, key);
    if (!row)
        return 1.0f;
    // Both spans are subtracted unsigned and then cast, so a counter that wrapped between
    // reference and sync still gives a small positive span: ref 0xFFFFFFF0 and sync 0x10 give dc
    // 32.
    int32_t dc = int32_t(row->syncCounter - row->refCounter);
    int32_t dt = int32_t(row->syncTime - row->refTime);
    // Example: dt 3600 over dc 7200 ticks gives 0.5 seconds per tick; a zero or negative span on
    // either side falls back to 1.0.
    if (dc > 0 && dt > 0)
        return float(double(dt) / double(dc));
    return 1.0f;
}

int32_t calendarTime(const TimeTable& table, uint8_t key, uint32_t counter)
{
    const TimeRow* row = firstRowWithKey(table, key);
    if (!row || row->refTime == 0)
        return 0;
    // A counter behind the reference gives a negative offset: refCounter 1000, counter 400 and 0.5
    // s per tick give refTime minus 300.
    int32_t d = int32_t(counter - row->refCounter);
    float product = float(d) * secondsPerTick(table, key);
    // |product| <= 2^31 * 2^31 fits 64 bits, so the truncation is always defined.
    int64_t x = int64_t(product);
    // The sum wraps modulo 2^32 before it is read as a signed 32-bit time.
    return int32_t(row->refTime + uint32_t(uint64_t(x)));
}

std::string timeText(int64_t t, const char* placeholder, const TimeDisplay& display,
                     DateTimeFields* fields)
{
    // Cleared first so that every placeholder return leaves the fields all zero.
    if (fields)
        *fields = {};
    if (t == 0)
        return placeholder;
    // Broken down as UTC: the same fields on every PC, summer time or not.
    time_t shifted = time_t(t + displayShift(display));
    struct tm tm {};
    // The year check keeps the year within the 16-bit field filled below.
    if (!gmtime_r(&shifted, &tm) || tm.tm_year + 1900 < 0 || tm.tm_year + 1900 > 65535)
        return placeholder;
    char text[48];
    std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u:%02u", unsigned(tm.tm_mday),
                  unsigned(tm.tm_mon + 1), unsigned(tm.tm_year + 1900), unsigned(tm.tm_hour),
                  unsigned(tm.tm_min), unsigned(tm.tm_sec));
    if (fields)
        *fields = {uint16_t(tm.tm_year + 1900), uint8_t(tm.tm_mon + 1), uint8_t(tm.tm_mday),
                   uint8_t(tm.tm_sec),          uint8_t(tm.tm_min),     uint8_t(tm.tm_hour)};
    return text;
}

int64_t fieldsToTime(const DateTimeFields& fields, const TimeDisplay& display)
{
    struct tm tm {};
    tm.tm_year = int(fields.year) - 1900;
    tm.tm_mon = int(fields.month) - 1;
    tm.tm_mday = fields.day;
    tm.tm_hour = fields.hour;
    tm.tm_min = fields.minute;
    tm.tm_sec = fields.second;
    // timegm reads the fields as UTC, undoing gmtime_r in timeText; subtracting the shift undoes
    // the zone hours, so zone 3 with 12:00 shown gives 09:00 UTC.
    return int64_t(timegm(&tm)) - displayShift(display);
}

std::string hardwareTimeText(uint8_t key, uint32_t counter)
{
    char text[24];
    // Example: key 7 and counter 1234 give "007-1234".
    std::snprintf(text, sizeof text, "%03u-%u", unsigned(key), unsigned(counter));
    return text;
}

} // namespace seal
