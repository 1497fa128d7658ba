/*
 * Tests the request side of the session: a value query, a clock read and the exact-length read
 * loop. They use the fixture's scripted driver, timing and recording sink. Each test queues the
 * device's bytes before the call, then checks what was written and what came back.
 */
#include "linkfixture.h"

using namespace lnk;

class Requests : public LinkTest {};

TEST_F(Requests, IdentificationQuery)
{
    driver.feedByte(0x00); // left over from an earlier exchange: that read fails, the next finds the frame
    driver.feedFrame('I', 0x1234, 0xA0B0C0D0);
    std::uint16_t word = 0;
    std::uint32_t dword = 0;
    ASSERT_TRUE(fw.QueryValue(0, word, dword));
    // Query index 0 goes out as command frame 2010 with zero fields, the same bytes checked in the
    // frame tests.
    EXPECT_EQ(driver.written(), (Bytes{0xAA, 0x55, 0x43, 0xDA, 0x07, 0, 0, 0, 0, 0, 0, 0x61}));
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(dword, 0xA0B0C0D0u);
    // Exactly one pause of 10 is recorded.
    EXPECT_EQ(timing.pauseCount(10), 1u);
}

TEST_F(Requests, QueryValueFailures)
{
    std::uint16_t word = 0;
    std::uint32_t dword = 0;
    driver.feedFrame('t', 0, 0);
    EXPECT_FALSE(fw.QueryValue(5, word, dword)) << "wrong kind";
    Bytes bad = frame('I', 1, 1);
    bad[11] ^= 1;
    driver.feed(bad);
    EXPECT_FALSE(fw.QueryValue(5, word, dword)) << "bad check byte";

    // Without setLink there is no driver, so both requests fail at once.
    CFWSend unlinked;
    EXPECT_FALSE(unlinked.QueryValue(0, word, dword));
    DateTimeFields date;
    EXPECT_FALSE(unlinked.ReadClock(date));
}

TEST_F(Requests, ReadClock)
{
    // The fields run year, month, day, second, minute, hour.
    const DateTimeFields when{2031, 12, 31, 59, 59, 23};
    const FrameBytes reply = encodeFrame(clockFrame(when));
    driver.feed(reply.data(), reply.size());
    DateTimeFields date;
    ASSERT_TRUE(fw.ReadClock(date));
    // ReadClock sends command 2005 with a zero value.
    EXPECT_EQ(driver.written(), frame('C', 2005, 0));
    EXPECT_EQ(date, when);

    // Extra 0x7C01 is month 1 of year 2024, but value 0 makes day 0. The frame is well formed, yet
    // ReadClock fails on the field check.
    driver.feedFrame('t', 0x00000000, 0x7C01); // day 0
    EXPECT_FALSE(fw.ReadClock(date));
    // A valid 'I' frame is the wrong kind of reply for a clock read.
    driver.feedFrame('I', 0, 0);
    EXPECT_FALSE(fw.ReadClock(date));
}

TEST_F(Requests, ReadExactGathersPiecesAndStopsOnLinkFailure)
{
    // The empty chunk stands for a read that returns nothing. ReadExact keeps looping past it
    // until five bytes have arrived.
    driver.feed(Bytes{1, 2});
    driver.feed(Bytes{});
    driver.feed(Bytes{3});
    driver.feed(Bytes{4, 5, 6});
    std::uint8_t buf[5] = {};
    EXPECT_EQ(fw.ReadExact(buf, 5), 5u);
    EXPECT_EQ(Bytes(buf, buf + 5), (Bytes{1, 2, 3, 4, 5}));

    driver.setFailWhenEmpty(true);
    // Byte 6 is still queued. After it the driver fails, so only one byte is returned.
    EXPECT_EQ(fw.ReadExact(buf, 5), 1u);
    // Six calls in all: four for the first read, then one for byte 6 and one that fails.
    EXPECT_EQ(driver.readCalls(), 6u) << "a failed link ends the loop at once";
}
