// The text forms the seal pages show: the time-table listing and the sensors' event texts.
#pragma once

#include "seal/sealreply.h"
#include "seal/sealtime.h"

#include <array>
#include <string>
#include <vector>

namespace seal {

struct ListColumn {
    const char* title;
    int width; // pixels in the list view; all columns are centred
};
constexpr int kTimeTableColumnCount = 7;
extern const std::array<ListColumn, kTimeTableColumnCount> kTimeTableColumns;

using ListingRow = std::array<std::string, kTimeTableColumnCount>;
// One listing row per table row, in table order.
std::vector<ListingRow> timeTableListing(const TimeTable& table, const TimeDisplay& display);

constexpr int kSensorCount = 3;
// "Датчик корпуса", "Нижний клемник", "Верхний клемник" for sensors 0, 1, 2.
const char* sensorTitle(int sensor);

// The event text of one sensor: one "\r\n"-ended line per record.
std::string eventText(const std::vector<EventRecord>& records, const TimeTable& table,
                      const TimeDisplay& display);

} // namespace seal
