/*
 * Builds the seal pages' texts: time-table listing rows in the order of the column titles, the
 * sensor titles and the event lines. Keys and counters become calendar times through the time
 * table.
 */
#include "seal/sealtexts.h"

#include <cstdio>

namespace seal {

// Titles and widths, in the same order as timeTableListing fills each row.
const std::array<ListColumn, kTimeTableColumnCount> kTimeTableColumns = {{
    {"Рестарт", 55},
    {"Время рестарта", 125},
    {"Апп.Время", 100},
    {"Время", 125},
    {"Апп.Время синхр.", 120},
    {"Время синхр.", 125},
    {"Тик, сек", 80},
}};

namespace {

std::string keyCounterText(uint8_t key, uint32_t counter)
{
    char text[24];
    // The key is zero-padded to three digits and the counter is left-aligned in eight; e.g. key 5
    // and counter 1234 give "005-1234    ".
    std::snprintf(text, sizeof text, "%03u-%-8u", unsigned(key), unsigned(counter));
    return text;
}

} // namespace

std::vector<ListingRow> timeTableListing(const TimeTable& table, const TimeDisplay& display)
{
    std::vector<ListingRow> rows;
    rows.reserve(table.size());
    for (const TimeRow& row : table) {
        char number[8], tick[48];
        std::snprintf(number, sizeof number, "%03u", unsigned(row.restartNumber));
        std::snprintf(tick, sizeof tick, "%.4f", double(secondsPerTick(table, row.key)));
        // The restart time is the row's key at counter 0, converted through the table, with "---"
        // passed as the placeholder.
        rows.push_back({number, timeText(calendarTime(table, row.key, 0), "---", display),
                        keyCounterText(row.key, row.refCounter), timeText(row.refTime, "---", display),
                        keyCounterText(row.key, row.syncCounter), timeText(row.syncTime, "---", display),
                        tick});
    }
    return rows;
}

const char* sensorTitle(int sensor)
{
    static const char* const titles[kSensorCount] = {"Датчик корпуса", "Нижний клемник",
                                                     "Верхний клемник"};
    // A sensor outside 0..2 gets an empty title.
    return sensor >= 0 && sensor < kSensorCount ? titles[sensor] : "";
}

std::string eventText(const std::vector<EventRecord>& records, const TimeTable& table,
                      const TimeDisplay& display)
{
    std::string text;
    for (const EventRecord& r : records) {
        char head[64];
        // State bit 0 picks ОТКРЫТО or закрыто, the whole state byte follows in parentheses, then
        // a tab, the key and the counter.
        std::snprintf(head, sizeof head, "%s(%3u)  \t%03u-%-9u  ", r.state & 1 ? "ОТКРЫТО" : "закрыто",
                      unsigned(r.state), unsigned(r.key), unsigned(r.counter));
        text += head;
        text += timeText(calendarTime(table, r.key, r.counter), "--/--/---- --:--:--", display);
        text += "\r\n";
    }
    return text;
}

} // namespace seal
