/*
 * Checks RequestData, which sends a command frame and then takes a file in 512-byte 'D' blocks
 * after an 'F' header that gives the size. The programmer answers the header with 'b', each
 * accepted block with 'o' and each rejected one with 'e', and the handshakes() helper reads these
 * bytes back from what was written. Sizes outside the limit, replies without data and refusal
 * codes end early with a size code and at most one message. Silence, hostile devices and
 * cancellation are all bounded and end with an error.
 */
#include "linkfixture.h"

using namespace lnk;

namespace {

constexpr std::uint16_t kCode = 1007;
constexpr std::uint16_t kReply = 1008;

} // namespace

class Download : public LinkTest {
protected:
    // Sends command kCode with value 3 and expects an 'F' header carrying code kReply.
    std::unique_ptr<std::uint8_t[]> request(std::int64_t& size) { return fw.RequestData(kCode, 3, kReply, size); }

    // What the programmer wrote after its command frame.
    Bytes handshakes() const
    {
        const Bytes& w = driver.written();
        EXPECT_GE(w.size(), 12u);
        EXPECT_EQ(Bytes(w.begin(), w.begin() + 12), frame('C', kCode, 3));
        return Bytes(w.begin() + 12, w.end());
    }
};

TEST_F(Download, BlocksArriveWhole)
{
    struct Case {
        const char* what;
        std::size_t size;
        std::vector<Bytes> device; // after the F header
        Bytes handshakes;
    };
    const Bytes one = pattern(512), two = pattern(1000, 2);
    Bytes bad = block(0, Bytes(two.begin(), two.begin() + 512));
    // Byte 20 is byte 8 of the data after the 12-byte header, so the block's CRC no longer
    // matches.
    bad[20] ^= 0xFF;
    const Bytes b0 = block(0, Bytes(two.begin(), two.begin() + 512));
    const Bytes b1 = block(1, Bytes(two.begin() + 512, two.end()));
    const Case cases[] = {
        {"exactly one block", 512, {block(0, one)}, {'b', 'o'}},
        {"corrupted block is sent again", 1000, {bad, b0, b1}, {'b', 'e', 'o', 'o'}},
        {"repeated block is confirmed and dropped", 1000, {b0, b0, b1}, {'b', 'o', 'o', 'o'}},
        {"block from ahead is rejected", 1000, {b1, b0, b1}, {'b', 'e', 'o', 'o'}},
        {"stray byte before a block", 1000, {Bytes{0x17}, b0, b1}, {'b', 'o', 'o'}},
        {"nothing for a while", 1000, {Bytes{}, Bytes{}, Bytes{}, b0, Bytes{}, b1}, {'b', 'o', 'o'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetDevice();
        driver.feed(frame('F', kReply, static_cast<std::uint32_t>(c.size)));
        for (const auto& chunk : c.device)
            driver.feed(chunk);
        std::int64_t size = 0;
        auto data = request(size);
        ASSERT_TRUE(data);
        ASSERT_EQ(size, static_cast<std::int64_t>(c.size));
        const Bytes& expected = c.size == 512 ? one : two;
        EXPECT_EQ(Bytes(data.get(), data.get() + size), expected);
        // The returned buffer has one extra byte, a NUL after the data.
        EXPECT_EQ(data[size], 0);
        EXPECT_EQ(handshakes(), c.handshakes);
        EXPECT_TRUE(sink.errors.empty());
    }
}

TEST_F(Download, LargestAllowedSize)
{
    const Bytes all = pattern(kMaxDownloadSize, 5);
    driver.feed(frame('F', kReply, kMaxDownloadSize));
    for (std::uint32_t i = 0; i < kMaxDownloadSize / 512; ++i)
        driver.feed(block(static_cast<std::uint16_t>(i), Bytes(all.begin() + i * 512, all.begin() + (i + 1) * 512)));
    std::int64_t size = 0;
    auto data = request(size);
    ASSERT_TRUE(data);
    EXPECT_EQ(size, kMaxDownloadSize);
    EXPECT_TRUE(std::equal(all.begin(), all.end(), data.get()));
    // 1000000 / 8192 is 122 in integer division, so the progress total must be 8192 * 122 =
    // 999424.
    EXPECT_EQ(sink.accumulated(), 8192u * (1000000u / 8192u));
}

TEST_F(Download, RefusedSizesEndWithoutMessage)
{
    // A zero size, one byte over the limit and the largest 32-bit value are all refused before any
    // handshake: the size comes back as -1 and only the 12-byte command frame was written.
    for (std::uint32_t n : {0u, kMaxDownloadSize + 1, 0xFFFFFFFFu}) {
        resetDevice();
        driver.feed(frame('F', kReply, n));
        std::int64_t size = 0;
        EXPECT_FALSE(request(size)) << n;
        EXPECT_EQ(size, -1);
        EXPECT_EQ(driver.written().size(), 12u) << "no handshake for size " << n;
    }
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(Download, RepliesWithoutDataAndRefusals)
{
    struct Case {
        // size is what RequestData stores: the value of a 'C' kReply frame, -11 for code 2112, and
        // -1 otherwise.
        Bytes reply;
        std::int64_t size;
        const char* error; // null: no message
    } cases[] = {
        {frame('C', kReply, 77), 77, nullptr},
        {frame('S', 0, 0), -1, nullptr},
        {frame('C', 2110, 0), -1, "Ошибка данных"},
        {frame('C', 2112, 0), -11, nullptr},
        {frame('C', 2114, 0), -1, "Нет файла"},
        {frame('C', 2125, 0), -1, "Недостаточный размер последовательной FLASH"},
        {frame('C', 2109, 0), -1, "Ошибка передачи!"},
        {frame('C', 9, 0), -1, "Ошибка передачи!"},
        {frame('P', 2109, 0), -1, "Отсутствует серийный номер или MAC-адрес!"},
        {frame('P', 2114, 0), -1, "Нет файла"},
        {cat({frame('F', 2114, 4), block(0, {1, 2, 3, 4})}), -1, "Нет файла"},
    };
    for (const auto& c : cases) {
        resetDevice();
        driver.feed(c.reply);
        std::int64_t size = 0;
        EXPECT_FALSE(request(size));
        EXPECT_EQ(size, c.size);
        if (c.error)
            EXPECT_EQ(sink.errors, std::vector<std::string>{c.error});
        else
            EXPECT_TRUE(sink.errors.empty()) << sink.errors.front();
    }
}

TEST_F(Download, SilenceGivesUpAfterThreeRequests)
{
    std::int64_t size = 0;
    // With no input the command is sent three times. Three no-answers are counted, and the timing
    // records four pauses of 10.
    EXPECT_FALSE(request(size));
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Нет ответа!"});
    EXPECT_EQ(driver.written(), cat({frame('C', kCode, 3), frame('C', kCode, 3), frame('C', kCode, 3)}));
    EXPECT_EQ(fw.noAnswerCount(), 3);
    EXPECT_EQ(timing.pauseCount(10), 4u);
}

TEST_F(Download, UnlistedKindCountsAsNoAnswerAndTheNextCycleSucceeds)
{
    // An 'I' frame counts as one no-answer. The next cycle's download succeeds and resets the
    // count to 0.
    driver.feed(frame('I', 1, 2));
    driver.feed(frame('F', kReply, 3));
    driver.feed(block(0, {7, 8, 9}));
    std::int64_t size = 0;
    auto data = request(size);
    ASSERT_TRUE(data);
    EXPECT_EQ(Bytes(data.get(), data.get() + 3), (Bytes{7, 8, 9}));
    EXPECT_EQ(fw.noAnswerCount(), 0);
}

// A device that misbehaves for ever must not hold the programmer: each ends with a message.
TEST_F(Download, HostileDevicesAreBounded)
{
    const Bytes b0 = block(0, pattern(512));
    struct Case {
        const char* what;
        std::vector<Bytes> device;
    } cases[] = {
        {"repeats its first block for ever", {b0}},
        {"sends only garbage", {Bytes(600, 0xAA)}},
        {"sends a block longer than allowed", {block(0, pattern(513))}},
        {"sends an empty block", {frame('D', 0, 0, 0xFFFF)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetDevice();
        // The announced 1024 bytes need two blocks. Only the first arrives well, and the
        // misbehaviour repeats 200 times after it.
        driver.feed(frame('F', kReply, 1024));
        driver.feed(b0);
        for (int i = 0; i < 200; ++i)
            for (const auto& chunk : c.device)
                driver.feed(chunk);
        std::int64_t size = 0;
        EXPECT_FALSE(request(size));
        EXPECT_EQ(size, -1);
        EXPECT_EQ(sink.errors, std::vector<std::string>{"Нет ответа!"});
        // Along the way "Ошибка!" appears among the statuses.
        EXPECT_NE(std::find(sink.statuses.begin(), sink.statuses.end(), "Ошибка!"), sink.statuses.end());
    }
}

TEST_F(Download, CancelEndsTheDownload)
{
    driver.feed(frame('F', kReply, 4096));
    driver.feed(block(0, pattern(512)));
    // Cancelling after three checks ends a download of 4096 bytes for which only one block was
    // given.
    sink.cancelAfter(3);
    std::int64_t size = 0;
    EXPECT_FALSE(request(size));
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Выполнение прервано!"});
}
