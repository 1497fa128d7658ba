/*
 * Decodes and encodes the seal's little-endian reply layouts through u32le and putU32le; the
 * time-table, clock, pins and events decoders bound their reads by the given size.
 */
#include "seal/sealreply.h"

#include <algorithm>
#include <cstdio>

namespace seal {

namespace {

uint32_t u32le(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putU32le(uint32_t v, uint8_t* p)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

TimeTable decodeTimeTable(const uint8_t* data, size_t size)
{
    // Rows are size / 18; e.g. 40 bytes give 2 rows, and the last 4 bytes are ignored.
    TimeTable rows(size / kTimeRowSize);
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint8_t* p = data + i * kTimeRowSize;
        // A row holds the restart number and key, then four 32-bit fields at offsets 2, 6, 10 and
        // 14.
        rows[i] = {p[0], p[1], u32le(p + 2), u32le(p + 6), u32le(p + 10), u32le(p + 14)};
    }
    return rows;
}

void encodeTimeRow(const TimeRow& row, uint8_t* out)
{
    out[0] = row.restartNumber;
    out[1] = row.key;
    putU32le(row.refCounter, out + 2);
    putU32le(row.refTime, out + 6);
    putU32le(row.syncCounter, out + 10);
    putU32le(row.syncTime, out + 14);
}

uint32_t ClockReply::counter() const
{
    // Bytes 2..5 always exist because the array is fixed at 24, so a short reply reads as a zero
    // counter.
    return u32le(bytes.data() + 2);
}

ClockReply decodeClock(const uint8_t* data, size_t size)
{
    ClockReply clock;
    std::copy_n(data, std::min(size, clock.bytes.size()), clock.bytes.begin());
    return clock;
}

SealErrors decodeErrors(const uint8_t* data, size_t size)
{
    SealErrors e;
    if (size > 0)
        e.code = data[0];
    if (size > 1)
        e.parameter = data[1];
    if (size > 2)
        e.counter = data[2];
    return e;
}

std::string versionText(uint32_t value)
{
    char text[16];
    // E.g. value 0x0203 gives "2.3"; bits above 15 are ignored.
    std::snprintf(text, sizeof text, "%i.%i", int((value >> 8) & 0xFF), int(value & 0xFF));
    return text;
}

std::string pinBitsText(uint8_t pins)
{
    std::string text;
    if (pins == 0xFF)
        return text;
    for (int bit = 7; bit >= 0; --bit)
        text += (pins >> bit) & 1 ? "1  " : "0  ";
    return text;
}

PinTexts decodePins(const uint8_t* data, size_t size)
{
    if (size != 2)
        return {};
    return {pinBitsText(data[0]), pinBitsText(data[1])};
}

EventsReply decodeEvents(const uint8_t* data, size_t size)
{
    EventsReply reply;
    if (size > 0)
        reply.size = data[0];
    if (size > 1)
        reply.index = data[1];
    // Whole 6-byte records after the 2-byte header; e.g. 15 bytes give (15 - 2) / 6 = 2 records.
    size_t available = size > 2 ? (size - 2) / kEventRecordSize : 0;
    size_t count = std::min<size_t>(reply.size, available);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + 2 + i * kEventRecordSize;
        EventRecord r{p[0], p[1], u32le(p + 2)};
        // An all-zero record ends the list, and any records after it are dropped.
        if (r.state == 0 && r.key == 0 && r.counter == 0)
            break;
        reply.records.push_back(r);
    }
    return reply;
}

void encodeEventRecord(const EventRecord& record, uint8_t* out)
{
    out[0] = record.state;
    out[1] = record.key;
    putU32le(record.counter, out + 2);
}

} // namespace seal
