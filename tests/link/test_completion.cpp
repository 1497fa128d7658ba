/*
 * Checks how the programmer waits for a command to complete: the device's 'P' reports drive the
 * status and progress, and 2100 ends the wait with success. Other report codes fail the wait with
 * a message or mark it declined. Silence and unrelated frames use up a bounded number of passes,
 * and cancelling through the sink stops the wait. Each case feeds the in-memory device before
 * WaitCompletion runs.
 */
#include "linkfixture.h"

using namespace lnk;

class Completion : public LinkTest {};

TEST_F(Completion, ProgressThenDone)
{
    driver.feedFrame('P', 2101, 10);
    // An empty chunk stands for one read that finds no input.
    driver.feed(Bytes{});
    driver.feedFrame('P', 2108, 50);
    driver.feedFrame('P', 2100, 0);
    EXPECT_TRUE(fw.WaitCompletion("Стирание", 1001));
    // The caption given to the wait becomes the first status, and report 2108 adds its own.
    EXPECT_EQ(sink.statuses, (std::vector<std::string>{"Стирание", "Запись во FLASH сопроцессора"}));
    EXPECT_EQ(sink.shown.size(), 3u);
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(Completion, ProgressKeepsTheWaitAlive)
{
    // Long gaps between reports: each report resets the pass count.
    for (int i = 0; i < 300; ++i) {
        // 60 empty reads between reports would exceed a pass limit if the reports did not reset
        // it.
        driver.feedFrame('P', 2101, static_cast<std::uint32_t>(i % 100));
        for (int gap = 0; gap < 60; ++gap)
            driver.feed(Bytes{});
    }
    driver.feedFrame('P', 2100, 0);
    EXPECT_TRUE(fw.WaitCompletion(nullptr, 1001));
}

TEST_F(Completion, EndsWithoutReports)
{
    // With 20 reads per pass, 180 empty reads is nine whole passes and the wait gives up, while
    // 179 lets it reach the final report. Eight other frames still succeed, and nine do not, so
    // nine passes is the limit.
    struct Case {
        const char* what;
        std::vector<Bytes> device;
        bool result;
    } cases[] = {
        // A pass of ten tries without input reads 20 times (two reads per frame start).
        {"silence", std::vector<Bytes>(180, Bytes{}), false},
        {"a report just in time", std::vector<Bytes>(179, Bytes{}), true},
        {"other frames end passes", std::vector<Bytes>(8, frame('I', 0, 0)), true},
        {"nine passes of other frames", std::vector<Bytes>(9, frame('C', 0, 0)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetDevice();
        for (const auto& chunk : c.device)
            driver.feed(chunk);
        driver.feedFrame('P', 2100, 0); // read only when the wait has not given up yet
        EXPECT_EQ(fw.WaitCompletion(nullptr, 1001), c.result);
        EXPECT_TRUE(sink.errors.empty());
    }
}

TEST_F(Completion, FailuresAndDecline)
{
    struct Case {
        std::uint16_t code;
        std::uint32_t value;
        std::uint16_t command;
        const char* error; // null: none
        bool declined;
    } cases[] = {
        {2105, 0, 1001, nullptr, true},
        {2103, 0x8005, 1001, "Ошибка стирания  сопроцессора! Сектор=5", false},
        {2104, 2, 1023, "Ошибка записи! Сопроцессор 2", false},
        {2113, 3, 1001, "Аппаратная защита записи FLASH!  Сопроцессор 3", false},
        {2113, 0x8003, 1001, "Аппаратная защита записи FLASH!  Сопроцессор 3", false},
        {2125, 0, 1001, "Ошибка!", false},
    };
    for (const auto& c : cases) {
        resetDevice();
        // The error texts show that the value's high bit is dropped: 0x8005 prints sector 5, and
        // 0x8003 and 3 both print coprocessor 3. Report 2105 declines without any message.
        driver.feedFrame('P', c.code, c.value);
        EXPECT_FALSE(fw.WaitCompletion(nullptr, c.command));
        EXPECT_EQ(fw.declined(), c.declined);
        if (c.error)
            EXPECT_EQ(sink.errors, std::vector<std::string>{c.error});
        else
            EXPECT_TRUE(sink.errors.empty());
    }
    // The declined flag is cleared by the next wait.
    driver.feedFrame('P', 2100, 0);
    EXPECT_TRUE(fw.WaitCompletion(nullptr, 1001));
    EXPECT_FALSE(fw.declined());
}

TEST_F(Completion, CancelIsReported)
{
    for (int i = 0; i < 50; ++i)
        driver.feedFrame('P', 2101, 1);
    // The sink reports cancellation after 20 checks, well before the 50 reports run out.
    sink.cancelAfter(20);
    EXPECT_FALSE(fw.WaitCompletion(nullptr, 1001));
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Выполнение прервано!"});
}
