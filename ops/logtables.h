#pragma once
// Fixed texts of the device's system log: the source table and the event table.
// Texts are UTF-8; lookups are by equality, unknown codes give the fall-back texts.

#include <cstdint>
#include <span>

namespace ops {

struct LogEventRow {
    std::uint16_t code;
    const char* text;
};

// "----" for a code not in the table.
const char* logSourceText(unsigned code);
// "!Неизвестная ошибка!" for a code not in the table.
const char* logEventText(unsigned code);
// Every row, ordered by code.
std::span<const LogEventRow> logEventTable();

} // namespace ops
