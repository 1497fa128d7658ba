// Seal reply layouts and their decoders: pure functions on the reply bytes.
// Every decoder reads only inside the bytes it is given, whatever their count;
// the rule for a short reply is stated next to each one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace seal {

// One row of the seal's time table, 18 bytes packed on the wire.
struct TimeRow {
    uint8_t restartNumber = 0;
    uint8_t key = 0;          // restart key; hardware times carry it
    uint32_t refCounter = 0;  // hardware counter at the reference point
    uint32_t refTime = 0;     // seconds since 1970 UTC at the reference point; 0 = unknown
    uint32_t syncCounter = 0; // hardware counter at the last synchronisation
    uint32_t syncTime = 0;    // seconds since 1970 UTC at the last synchronisation
};
constexpr size_t kTimeRowSize = 18;
using TimeTable = std::vector<TimeRow>;

// Rows of a time-table reply: its length divided by 18, the remainder ignored.
TimeTable decodeTimeTable(const uint8_t* data, size_t size);
// The 18 bytes of one row (what the simulator sends).
void encodeTimeRow(const TimeRow& row, uint8_t* out);

// The clock reply, kept whole: byte 1 restart key, bytes 2..5 the current counter;
// the rest is stored but carries nothing the programmer uses.
struct ClockReply {
    std::array<uint8_t, 24> bytes{};
    uint8_t key() const { return bytes[1]; }
    uint32_t counter() const;
};
// A shorter reply fills what it has and leaves the rest zero; a longer one keeps 24 bytes.
ClockReply decodeClock(const uint8_t* data, size_t size);

struct SealErrors {
    uint8_t code = 0;
    uint8_t parameter = 0;
    uint8_t counter = 0;
};
// A reply under 3 bytes gives the fields it has; the missing ones stay 0.
SealErrors decodeErrors(const uint8_t* data, size_t size);

// "%i.%i" of bits 8..15 and 0..7 of the version query's value.
std::string versionText(uint32_t value);

// Eight groups from bit 7 down, "1  " or "0  "; empty for 0xFF.
std::string pinBitsText(uint8_t pins);

struct PinTexts {
    std::string current;
    std::string processed;
};
// Exactly 2 bytes give both texts; any other length leaves both empty.
PinTexts decodePins(const uint8_t* data, size_t size);

// One 6-byte event record: state (bit 0 = open), restart key, counter.
struct EventRecord {
    uint8_t state = 0;
    uint8_t key = 0;
    uint32_t counter = 0;
};
constexpr size_t kEventRecordSize = 6;

struct EventsReply {
    uint16_t size = 0;  // reply byte 0, also the number of records announced
    uint16_t index = 0; // reply byte 1
    std::vector<EventRecord> records;
};
// Records up to the announced count, ending early at an all-zero record or where the
// reply's bytes end (a partial trailing record is dropped). A reply under 2 bytes gives
// the header bytes it has and no records.
EventsReply decodeEvents(const uint8_t* data, size_t size);
void encodeEventRecord(const EventRecord& record, uint8_t* out);

} // namespace seal
