/*
 * Tests the CRC-16 helpers and the 12-byte frame codec against fixed bytes. The expected bytes
 * show the layout: sync bytes 0xAA 0x55, a kind byte, a little-endian 16-bit code, a 32-bit value
 * and a 16-bit extra, then a check byte. The check byte is the XOR of the first eleven bytes, so
 * the XOR of all twelve is zero. Decoding is tested by round trip and by single-bit damage. The
 * clock helpers are tested by turning a clock reply into date-time fields and back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link/crc16.h"
#include "link/frame.h"

using namespace lnk;

namespace {

// Copies the fixed-size frame into a vector so EXPECT_EQ can compare it with a brace list and
// print both sides on failure.
std::vector<std::uint8_t> bytes(const FrameBytes& f)
{
    return {f.begin(), f.end()};
}

} // namespace

// Check values from outside this code base (CRC catalogue entries).
TEST(Crc16, KnownCheckValues)
{
    const auto* text = reinterpret_cast<const std::uint8_t*>("123456789");
    EXPECT_EQ(crc16(text, 9), 0x29B1);
    // With no input the result is the starting register, 0xFFFF.
    EXPECT_EQ(crc16(text, 0), 0xFFFF);

    // The reflected mode gives a different value for the same nine bytes, so the mode changes the
    // computation itself.
    CCrc16 reflected(CCrc16::Reflected);
    reflected.update(text, 9);
    EXPECT_EQ(reflected.value(), 0x6F91);
}

TEST(Crc16, UpdatesInPiecesLikeWhole)
{
    std::vector<std::uint8_t> data(1000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // Feeding 333 bytes and then the other 667 must equal the one-shot result, so the engine has
    // to keep its register between update calls.
    CCrc16 engine;
    engine.update(data.data(), 333);
    engine.update(data.data() + 333, data.size() - 333);
    EXPECT_EQ(engine.value(), crc16(data.data(), data.size()));
}

TEST(Frame, KnownWireBytes)
{
    // Code 2010 is 0x07DA, stored low byte first. The check byte is 0xAA^0x55^0x43^0xDA^0x07 =
    // 0x61. For 2000 (0x07D0) the same sum gives 0x6B.
    EXPECT_EQ(bytes(encodeFrame(kind::Command, 2010, 0, 0)),
              (std::vector<std::uint8_t>{0xAA, 0x55, 0x43, 0xDA, 0x07, 0, 0, 0, 0, 0, 0, 0x61}));
    EXPECT_EQ(bytes(encodeFrame(kind::Command, 2000, 0, 0)),
              (std::vector<std::uint8_t>{0xAA, 0x55, 0x43, 0xD0, 0x07, 0, 0, 0, 0, 0, 0, 0x6B}));
    // Little-endian fields.
    EXPECT_EQ(bytes(encodeFrame(kind::Data, 0x0102, 0x03040506, 0x0708)),
              (std::vector<std::uint8_t>{0xAA, 0x55, 0x44, 0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x08, 0x07,
                                         0xAA ^ 0x55 ^ 0x44 ^ 0x02 ^ 0x01 ^ 0x06 ^ 0x05 ^ 0x04 ^ 0x03 ^ 0x08 ^ 0x07}));
}

TEST(Frame, RoundTripAndRejection)
{
    const Frame f{kind::Status, 2101, 0xDEADBEEF, 0x1234};
    auto b = encodeFrame(f);
    std::uint8_t x = 0;
    for (auto c : b)
        x ^= c;
    // XORing all twelve bytes, check byte included, gives zero for a well-formed frame.
    EXPECT_EQ(x, 0);
    ASSERT_TRUE(decodeFrame(b.data()));
    EXPECT_EQ(*decodeFrame(b.data()), f);

    struct Case {
        const char* what;
        std::size_t index;
        std::uint8_t flip;
    } cases[] = {{"bad check byte", 11, 0x01}, {"bad sync 1", 0, 0x01}, {"bad sync 2", 1, 0x80}};
    for (const auto& c : cases) {
        auto bad = b;
        bad[c.index] ^= c.flip;
        EXPECT_FALSE(decodeFrame(bad.data())) << c.what;
    }
    // A frame with both sync bytes wrong but a matching check byte is still refused.
    auto resynced = encodeFrame(f);
    // Swapping the two sync bytes leaves the XOR unchanged, so only the sync comparison itself can
    // reject this frame.
    resynced[0] = 0x55;
    resynced[1] = 0xAA;
    EXPECT_FALSE(frameValid(resynced.data()));
}

TEST(Frame, ClockReplyFields)
{
    // 2024-02-29 23:58:07: value bytes s, m, h, day; extra = month | (year-1900) << 8.
    const std::uint8_t wire[12] = {0xAA, 0x55, 't', 0, 0, 7, 58, 23, 29, 2, 124, 0};
    std::uint8_t frameBytes[12];
    std::memcpy(frameBytes, wire, 12);
    // The check byte is computed, so only the field bytes are written by hand.
    frameBytes[11] = frameCheckByte(frameBytes);
    auto f = decodeFrame(frameBytes);
    ASSERT_TRUE(f);
    const DateTimeFields d = clockFromFrame(*f);
    // The fields run year, month, day, then seconds, minutes, hours: 7 s, 58 min, 23 h. Year 124 +
    // 1900 gives 2024.
    EXPECT_EQ(d, (DateTimeFields{2024, 2, 29, 7, 58, 23}));
    EXPECT_TRUE(clockFieldsValid(d));
    // Encoding the fields again must give the same twelve bytes, so clockFrame is the exact
    // inverse of clockFromFrame.
    EXPECT_EQ(bytes(encodeFrame(clockFrame(d))), std::vector<std::uint8_t>(frameBytes, frameBytes + 12));

    // Each entry breaks one bound: month 0 or 13, day 0 or 32, second 60, minute 60, hour 24.
    const DateTimeFields invalid[] = {
        {2024, 0, 1, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},
        {2024, 1, 32, 0, 0, 0}, {2024, 1, 1, 60, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 24},
    };
    for (const auto& d2 : invalid)
        EXPECT_FALSE(clockFieldsValid(d2));
}
