/*
 * Tests SendData's upload exchange with the scripted driver. An 'F' header frame goes first. After
 * the device sends 'b', each block follows its own 'D' frame carrying the block number, length and
 * CRC-16, and the device answers 'o' for each block. The cases cover stray bytes, the refusal
 * answers, the limit of twenty stray bytes, a missing ready byte, a failed header write and cancel
 * between blocks.
 */
#include "linkfixture.h"

using namespace lnk;

class Upload : public LinkTest {};

TEST_F(Upload, EmptyUploadSendsOnlyTheHeader)
{
    driver.feedByte('b');
    // A null buffer is sent as length 0 even though 1234 is passed, so only the header is written.
    EXPECT_TRUE(fw.SendData(1001, nullptr, 1234, 0xBEEF));
    EXPECT_EQ(driver.written(), frame('F', 1001, 0, 0xBEEF));
    EXPECT_EQ(sink.statuses.back(), "Данные успешно переданы");
    EXPECT_EQ(timing.pauseCount(50), 1u);
    // There is one pause of 50, and the block timer for zero bytes gives step 100.
    EXPECT_EQ(sink.step(), 100u);
}

TEST_F(Upload, BlocksCarryNumberLengthAndCrc)
{
    const Bytes data = pattern(1000);
    driver.feed(Bytes{'x', 'b'}); // a stray byte ends a pass; the next pass finds 'b'
    driver.feedByte('o');
    driver.feed(Bytes{'e', 'o'}); // an 'e' is only counted; the device's 'o' still ends the block
    ASSERT_TRUE(fw.SendData(1001, data.data(), 1000, 5));
    const Bytes first(data.begin(), data.begin() + 512), second(data.begin() + 512, data.end());
    // The 1000 bytes go out as block 0 of 512 bytes and block 1 of 488 bytes, each after its own
    // frame.
    EXPECT_EQ(driver.written(),
              cat({frame('F', 1001, 1000, 5), frame('D', 0, 512, crc16(first.data(), 512)), first,
                   frame('D', 1, 488, crc16(second.data(), 488)), second}));
    EXPECT_FALSE(fw.refused());
    // The two blocks bring progress to the full 1000000, and each one shows once.
    EXPECT_EQ(sink.accumulated(), 1000000u);
    EXPECT_EQ(sink.shown.size(), 2u);
}

TEST_F(Upload, DeviceAnswersThatFail)
{
    struct Case {
        const char* what;
        Bytes answers; // after 'b'
        bool refused;
    } cases[] = {
        {"q refuses", {'q'}, true},
        {"w refuses", {'w'}, true},
        {"twenty stray bytes refuse", Bytes(20, 'e'), true},
        {"silence is not a refusal", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Errors are compared as a one-element list, so each case needs a fresh device and sink.
        resetDevice();
        driver.feedByte('b');
        driver.feed(c.answers);
        const Bytes data = pattern(100);
        EXPECT_FALSE(fw.SendData(1001, data.data(), 100, 0));
        EXPECT_EQ(fw.refused(), c.refused);
        EXPECT_EQ(sink.errors, std::vector<std::string>{"Ошибка передачи данных!"});
    }

    // Nineteen stray bytes are still tolerated.
    resetDevice();
    driver.feedByte('b');
    Bytes answers(19, 'z');
    answers.push_back('o');
    driver.feed(answers);
    const Bytes data = pattern(100);
    // Nineteen 'z' bytes and then 'o' succeed, so the refusal starts at twenty.
    EXPECT_TRUE(fw.SendData(1001, data.data(), 100, 0));
}

TEST_F(Upload, NoReadyByteFails)
{
    for (int i = 0; i < 10; ++i)
        driver.feedByte('o'); // each ends one of the ten passes
    driver.feedByte('b');     // too late
    const Bytes data = pattern(10);
    EXPECT_FALSE(fw.SendData(1001, data.data(), 10, 0));
    // 'b' never arrives in time, so nothing follows the header.
    EXPECT_EQ(driver.written(), frame('F', 1001, 10, 0));
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Ошибка передачи данных!"});
}

TEST_F(Upload, HeaderWriteFailure)
{
    // The first write, the header, fails.
    driver.failWritesAfter(0);
    EXPECT_FALSE(fw.SendData(1001, nullptr, 0, 0));
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Ошибка передачи данных!"});
}

TEST_F(Upload, CancelBetweenBlocks)
{
    driver.feed(Bytes{'b', 'o', 'o', 'o'});
    // Three checks pass and the fourth reports cancel. The upload stops before all four 512-byte
    // blocks and their frames are written.
    sink.cancelAfter(4);
    const Bytes data = pattern(2048);
    EXPECT_FALSE(fw.SendData(1001, data.data(), 2048, 0));
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Выполнение прервано!"});
    EXPECT_LT(driver.written().size(), 12u * 5 + 2048);
}
