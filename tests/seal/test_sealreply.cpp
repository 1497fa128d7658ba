// Decoding of the seal's replies: layouts, byte order, and replies shorter or longer
// than their layouts.
#include "seal/sealreply.h"

#include <gtest/gtest.h>

#include <vector>

using namespace seal;
using Bytes = std::vector<uint8_t>;

// A row is 18 bytes: restart number, key, then reference counter, reference time, sync counter and
// sync time as 32-bit little-endian words. 37 bytes hold two rows and one leftover byte.
TEST(SealReply, TimeTableRowsAreLittleEndianAndARemainderIsIgnored)
{
    Bytes reply = {
        7, 0x2A, 0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x30, 0x40,
        0xAA, 0xBB, 0xCC, 0xDD, 0xFF, 0xFF, 0xFF, 0xFF, // row 0
        8, 0x2B, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, // row 1
        0x99, // a 37th byte
    };
    TimeTable rows = decodeTimeTable(reply.data(), reply.size());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].restartNumber, 7);
    EXPECT_EQ(rows[0].key, 0x2A);
    EXPECT_EQ(rows[0].refCounter, 0x04030201u);
    EXPECT_EQ(rows[0].refTime, 0x40302010u);
    EXPECT_EQ(rows[0].syncCounter, 0xDDCCBBAAu);
    EXPECT_EQ(rows[0].syncTime, 0xFFFFFFFFu);
    EXPECT_EQ(rows[1].restartNumber, 8);
    EXPECT_EQ(rows[1].syncTime, 4u);

    // 17 bytes, one short of a row, give no rows; null with size 0 gives none either.
    EXPECT_TRUE(decodeTimeTable(reply.data(), 17).empty());
    EXPECT_TRUE(decodeTimeTable(nullptr, 0).empty());

    uint8_t again[kTimeRowSize];
    // Encoding a decoded row gives back its same 18 bytes.
    encodeTimeRow(rows[0], again);
    EXPECT_EQ(Bytes(again, again + kTimeRowSize), Bytes(reply.begin(), reply.begin() + 18));
}

TEST(SealReply, ClockKeepsTwentyFourBytesAndZeroFillsAShortReply)
{
    Bytes full(30);
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = uint8_t(i + 1);
    // The key is byte 1 (value 2) and the counter is bytes 2 to 5, little-endian; only 24 bytes
    // are kept, so bytes[23] holds the 24th input byte, value 24.
    ClockReply clock = decodeClock(full.data(), full.size());
    EXPECT_EQ(clock.key(), 2);
    EXPECT_EQ(clock.counter(), 0x06050403u);
    EXPECT_EQ(clock.bytes[23], 24);

    // From 4 bytes the counter gets only bytes 2 and 3; the rest are zero, and null gives an
    // all-zero clock.
    ClockReply shortClock = decodeClock(full.data(), 4);
    EXPECT_EQ(shortClock.key(), 2);
    EXPECT_EQ(shortClock.counter(), 0x0403u); // bytes 4 and 5 missing
    EXPECT_EQ(shortClock.bytes[4], 0);
    EXPECT_EQ(decodeClock(nullptr, 0).bytes, ClockReply{}.bytes);
}

TEST(SealReply, ErrorsTakeWhatAShortReplyHas)
{
    // Code, parameter and counter come from bytes 0 to 2; byte 3 is ignored and missing bytes read
    // as 0.
    const uint8_t reply[] = {5, 6, 7, 8};
    struct Case {
        size_t size;
        SealErrors want;
    } cases[] = {{4, {5, 6, 7}}, {3, {5, 6, 7}}, {2, {5, 6, 0}}, {1, {5, 0, 0}}, {0, {0, 0, 0}}};
    for (const Case& c : cases) {
        SealErrors e = decodeErrors(reply, c.size);
        EXPECT_EQ(e.code, c.want.code) << c.size;
        EXPECT_EQ(e.parameter, c.want.parameter) << c.size;
        EXPECT_EQ(e.counter, c.want.counter) << c.size;
    }
}

TEST(SealReply, VersionAndPinTexts)
{
    // 527 is 0x020F: high byte 2, low byte 15. 0x12345678 keeps 0x5678, that is 86 and 120.
    EXPECT_EQ(versionText(527), "2.15");
    EXPECT_EQ(versionText(0x12345678), "86.120"); // only bits 0..15 count
    EXPECT_EQ(versionText(0), "0.0");

    // Bits go from the most significant down, each digit followed by two spaces, 24 characters;
    // 0xFF gives an empty text, and 0xFE shows the low bit last.
    EXPECT_EQ(pinBitsText(0xA5), "1  0  1  0  0  1  0  1  ");
    EXPECT_EQ(pinBitsText(0xA5).size(), 24u);
    EXPECT_EQ(pinBitsText(0xFF), "");
    EXPECT_EQ(pinBitsText(0x00), "0  0  0  0  0  0  0  0  ");
    EXPECT_EQ(pinBitsText(0xFE), "1  1  1  1  1  1  1  0  ");

    const uint8_t pins[] = {0xA5, 0xFF, 0x01};
    // Only a two-byte reply is decoded: byte 0 gives the current pins, byte 1 (0xFF) an empty
    // processed text. Sizes 0, 1 and 3 leave both empty.
    PinTexts two = decodePins(pins, 2);
    EXPECT_EQ(two.current, "1  0  1  0  0  1  0  1  ");
    EXPECT_EQ(two.processed, "");
    for (size_t size : {0, 1, 3}) {
        PinTexts other = decodePins(pins, size);
        EXPECT_EQ(other.current, "") << size;
        EXPECT_EQ(other.processed, "") << size;
    }
}

namespace {

// Builds a reply of count byte, index byte and each record encoded in kEventRecordSize bytes.
Bytes eventsReply(uint8_t count, uint8_t index, std::vector<EventRecord> records)
{
    Bytes reply = {count, index};
    for (const EventRecord& r : records) {
        uint8_t raw[kEventRecordSize];
        encodeEventRecord(r, raw);
        reply.insert(reply.end(), raw, raw + kEventRecordSize);
    }
    return reply;
}

} // namespace

TEST(SealReply, EventsStopAtTheCountAnAllZeroRecordOrTheEndOfTheReply)
{
    // c has only its state set, so it is not an all-zero record; zero is.
    const EventRecord a{1, 2, 0x01020304}, b{2, 3, 5}, c{3, 0, 0}, zero{0, 0, 0};
    struct Case {
        const char* what;
        Bytes reply;
        size_t want;
    } cases[] = {
        {"count 5, third record all zero", eventsReply(5, 9, {a, b, zero, c, c}), 2},
        {"count below the records sent", eventsReply(2, 0, {a, b, c}), 2},
        {"count above the records sent", eventsReply(5, 0, {a, b}), 2},
        {"only a key or counter set is not the end", eventsReply(3, 0, {{0, 1, 0}, {0, 0, 1}, c}), 3},
        {"count 0", eventsReply(0, 0, {a}), 0},
    };
    // Decoding stops at whichever comes first: the count, an all-zero record or the end of data; a
    // record with only its key or counter set does not stop it.
    for (const Case& k : cases) {
        EventsReply got = decodeEvents(k.reply.data(), k.reply.size());
        EXPECT_EQ(got.records.size(), k.want) << k.what;
    }

    Bytes reply = eventsReply(5, 9, {a, b, zero});
    EventsReply got = decodeEvents(reply.data(), reply.size());
    // Size and index are the first two bytes, kept as sent even when fewer records decode.
    EXPECT_EQ(got.size, 5);
    EXPECT_EQ(got.index, 9);
    ASSERT_EQ(got.records.size(), 2u);
    EXPECT_EQ(got.records[0].state, 1);
    EXPECT_EQ(got.records[0].key, 2);
    EXPECT_EQ(got.records[0].counter, 0x01020304u);

    // A record cut short by the end of the reply is dropped; a 1-byte reply has only its count.
    Bytes cut = eventsReply(3, 1, {a, b});
    // Dropping the last byte leaves the second record incomplete, so one record decodes.
    cut.resize(cut.size() - 1);
    EXPECT_EQ(decodeEvents(cut.data(), cut.size()).records.size(), 1u);
    // A 1-byte reply keeps its count, 3, with index 0 and no records.
    EventsReply one = decodeEvents(cut.data(), 1);
    EXPECT_EQ(one.size, 3);
    EXPECT_EQ(one.index, 0);
    EXPECT_TRUE(one.records.empty());
}
