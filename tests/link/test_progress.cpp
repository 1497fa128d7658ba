/*
 * Tests the progress sink's percentage, its elapsed and remaining time text, the block timer's
 * step sizes, and error reporting. The fixture attaches a clock that the tests move with advance,
 * so every time shown follows from those advances. The block cases share one sink and restart the
 * block timer each time.
 */
#include <gtest/gtest.h>

#include "link/fasttiming.h"
#include "tests/support/recordingprogress.h"

using namespace lnk;
using testsupport::CRecordingProgress;

class Progress : public ::testing::Test {
protected:
    // The sink takes its time from this clock, so the shown times are exact.
    Progress() { sink.setTiming(&timing); }
    CFastTiming timing{1000};
    CRecordingProgress sink;
};

TEST_F(Progress, ShowPositionComputesPercentAndTimes)
{
    sink.startTimer(100);
    EXPECT_EQ(sink.restarts, 1u);
    sink.showPosition(50); // first second: nothing yet
    timing.advance(30000);
    // After 30 s at 25 of 100, the remaining time is 30*(100-25)/25 = 90 s, shown as 01:30.
    sink.showPosition(25);
    timing.advance(95000);
    // By now 125 s have passed, shown as 02:05. Position 250 is beyond the scale, so the percent
    // stops at 100 and the remaining time at 00:00.
    sink.showPosition(250); // more than the scale: the bar stops at 100
    ASSERT_EQ(sink.shown.size(), 3u);
    EXPECT_EQ(sink.shown[0].percent, 0u);
    EXPECT_EQ(sink.shown[0].text, "Прошло времени 00:00     Осталось времени 00:00");
    EXPECT_EQ(sink.shown[1].percent, 25u);
    EXPECT_EQ(sink.shown[1].text, "Прошло времени 00:30     Осталось времени 01:30");
    EXPECT_EQ(sink.shown[2].percent, 100u);
    EXPECT_EQ(sink.shown[2].text, "Прошло времени 02:05     Осталось времени 00:00");

    // Position 0 restarts the clock.
    sink.showPosition(0);
    timing.advance(2000);
    // After 2 s at 10 of 100, the remaining time is 2*90/10 = 18 s.
    sink.showPosition(10);
    EXPECT_EQ(sink.shown.back().text, "Прошло времени 00:02     Осталось времени 00:18");
}

TEST_F(Progress, BlockTimerSteps)
{
    struct Case {
        std::uint32_t total, block, step;
    } cases[] = {{0, 512, 100}, {1, 512, 1000000}, {512, 512, 1000000}, {513, 512, 500000}, {4194304, 512, 122}};
    for (const auto& c : cases) {
        sink.startBlockTimer(c.total, c.block);
        EXPECT_EQ(sink.step(), c.step) << c.total;
        EXPECT_EQ(sink.scale(), 10000u);
        EXPECT_EQ(sink.accumulated(), 0u);
    }
    sink.startBlockTimer(1024, 512);
    timing.advance(10000);
    // 1024 bytes are two blocks, so one block adds 500000 and shows 50 percent.
    sink.advanceBlock();
    EXPECT_EQ(sink.accumulated(), 500000u);
    EXPECT_EQ(sink.shown.back().percent, 50u);
}

TEST_F(Progress, ReportError)
{
    sink.reportError("Нет файла");
    // A nonzero number adds a coprocessor suffix. 0x8003 is shown as 3, so the top bit is dropped.
    // After cancel, any report becomes the cancel text, and each error is also recorded as a
    // status.
    sink.reportError("Нет сопроцессора!", 3);
    sink.reportError("Нет сопроцессора!", 0x8003);
    sink.cancel();
    sink.reportError("Нет файла", 5);
    EXPECT_EQ(sink.errors, (std::vector<std::string>{"Нет файла", "Нет сопроцессора!  Сопроцессор 3",
                                                     "Нет сопроцессора!  Сопроцессор 3", "Выполнение прервано!"}));
    EXPECT_EQ(sink.statuses, sink.errors);
    EXPECT_FALSE(sink.isRunning());
    // clearCancel puts the sink back into the running state.
    sink.clearCancel();
    EXPECT_TRUE(sink.isRunning());
}
