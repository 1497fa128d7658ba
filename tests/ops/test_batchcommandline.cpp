// The unattended command line: grammar, task table, the failing arguments,
// and the start-up's batch path.
#include "ops/batchcommandline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ops/batchconnect.h"
#include "tests/support/testsession.h"

namespace {

using Args = std::vector<std::string>;

// Of the nine arguments, only -em, -defrag, -wm and -wz become tasks, and they keep their
// command-line order. The address, retry count and pause are read from the text fused to -a, -cr
// and -cp, while -restart and -exit only set flags. An erase task gets an empty path. A write task
// takes everything after its letter as the path, so "-wm/tmp/main.ldr" gives "/tmp/main.ldr".
TEST(BatchCommandLine, BuildsTasksInOrder) {
    ops::BatchSettings s;
    std::vector<ops::BatchTask> tasks;
    ops::CommandLineError err;
    ASSERT_TRUE(ops::parseCommandLine(
            {"-a10.0.0.5:8080", "-cr7", "-cp12", "-em", "-defrag", "-wm/tmp/main.ldr", "-wzcfg.xml", "-restart",
              "-exit"},
            s, tasks, err));
    EXPECT_TRUE(s.batchMode);
    EXPECT_EQ(s.address, "10.0.0.5:8080");
    EXPECT_EQ(s.attempts, 7);
    EXPECT_EQ(s.pauseSeconds, 12);
    EXPECT_TRUE(s.restartAfterRun);
    EXPECT_TRUE(s.exitAfterRun);
    // Four tasks: -em, -defrag, -wm and -wz. The other five arguments only fill the settings.
    ASSERT_EQ(tasks.size(), 4u);
    EXPECT_EQ(tasks[0].code, 2204u);
    EXPECT_EQ(tasks[0].caption, "Удаление основной программы");
    EXPECT_EQ(tasks[0].path, "");
    EXPECT_EQ(tasks[1].code, 2050u);
    EXPECT_EQ(tasks[1].caption, "Дефрагментация FLASH");
    EXPECT_EQ(tasks[2].code, 1015u);
    EXPECT_EQ(tasks[2].path, "/tmp/main.ldr");
    EXPECT_EQ(tasks[3].code, 1012u);
    EXPECT_EQ(tasks[3].caption, "Прошивка заводской конфигурации");
}

TEST(BatchCommandLine, EveryLetterOfTheTable) {
    struct Row {
        char letter;
        unsigned erase, write;
        const char* eraseCaption;
        const char* writeCaption;
    };
    // Each letter has its own erase code in the 22xx range and its own write code in the 10xx
    // range. The parser must map a letter to the same pair for both -e and -w.
    const Row rows[] = {
            {'c', 2207, 1022, "Удаление программы сопроцессора", "Прошивка программы сопроцессора"},
            {'d', 2203, 1014, "Удаление диагностики", "Прошивка диагностики"},
            {'f', 2202, 1013, "Удаление программатора", "Прошивка программатора"},
            {'g', 2206, 1021, "Удаление программатора сопроцессора", "Прошивка программатора сопроцессора"},
            {'i', 2205, 1016, "Удаление образа диска", "Прошивка образа диска"},
            {'m', 2204, 1015, "Удаление основной программы", "Прошивка основной программы"},
            {'z', 2201, 1012, "Удаление заводской конфигурации", "Прошивка заводской конфигурации"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.letter);
        ops::BatchSettings s;
        std::vector<ops::BatchTask> tasks;
        ops::CommandLineError err;
        // A bare "-a" is enough to make a batch. The write argument "-w<letter>f" shows that the
        // path is whatever follows the letter, which here is "f".
        ASSERT_TRUE(ops::parseCommandLine({"-a", std::string("-e") + r.letter, std::string("-w") + r.letter + "f"},
                                                                            s, tasks, err));
        ASSERT_EQ(tasks.size(), 2u);
        EXPECT_EQ(tasks[0].code, r.erase);
        EXPECT_EQ(tasks[0].caption, r.eraseCaption);
        EXPECT_EQ(tasks[1].code, r.write);
        EXPECT_EQ(tasks[1].caption, r.writeCaption);
        EXPECT_EQ(tasks[1].path, "f");
    }
}

// A parse resets the settings it owns before reading any arguments. The attempts preset to 9 and
// the restart preset to true come back as 3 and false, the pause comes back as 5, and "-a" with
// nothing after it leaves the address empty.
TEST(BatchCommandLine, DefaultsAndLenientOptions) {
    ops::BatchSettings s;
    s.attempts = 9;
    s.restartAfterRun = true;
    std::vector<ops::BatchTask> tasks;
    ops::CommandLineError err;
    ASSERT_TRUE(ops::parseCommandLine({"-a"}, s, tasks, err));
    EXPECT_EQ(s.address, "");
    EXPECT_EQ(s.attempts, 3);
    EXPECT_EQ(s.pauseSeconds, 5);
    EXPECT_FALSE(s.restartAfterRun);
    EXPECT_TRUE(tasks.empty());

    // "-c" with another letter is ignored; numbers read their leading digits
    // and saturate instead of wrapping.
    ASSERT_TRUE(ops::parseCommandLine({"-a1.2.3.4", "-cx5", "-cr0", "-cp12abc"}, s, tasks, err));
    // "-cr0" is kept as zero attempts, which BatchE2E.NoAttemptsNeverConnect uses. "-cp12abc"
    // stops reading at the first non-digit and gives 12.
    EXPECT_EQ(s.attempts, 0);
    EXPECT_EQ(s.pauseSeconds, 12);
    // 70000 does not fit in 16 bits and stays at 65535 instead of wrapping to 70000 - 65536 =
    // 4464. "xyz" has no leading digits, so the pause reads as 0.
    ASSERT_TRUE(ops::parseCommandLine({"-a1.2.3.4", "-cr70000", "-cpxyz"}, s, tasks, err));
    EXPECT_EQ(s.attempts, 65535);
    EXPECT_EQ(s.pauseSeconds, 0);
}

// The failing argument is reported exactly as given. The first argument must be "-a", so a missing
// dash or another letter fails on it. A write without a letter, a bare "-e", a second "-a" and an
// unknown option each fail, and "-RESTART" shows that option names are case-sensitive.
TEST(BatchCommandLine, RejectsBadArguments) {
    struct Case {
        Args args;
        const char* failing;
        // True only where the parser reports a letter outside the task table, such as 'x' after -e
        // or -w. At start-up this flag adds the parser's own message box.
        bool ownBox;
    };
    const Case cases[] = {
            {{"-x1.2.3.4", "-em"}, "-x1.2.3.4", false},
            {{"a1.2.3.4", "-em"}, "a1.2.3.4", false},
            {{"-a1", "-wm"}, "-wm", false},
            {{"-a1", "-e"}, "-e", false},
            {{"-a1", "-em", "-a2"}, "-a2", false},
            {{"-a1", "-ex"}, "-ex", true},
            {{"-a1", "-wxfile"}, "-wxfile", true},
            {{"-a1", "-zz9"}, "-zz9", false},
            {{"-a1", "-RESTART"}, "-RESTART", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        ops::BatchSettings s;
        std::vector<ops::BatchTask> tasks;
        ops::CommandLineError err;
        // batchMode is still set after a failed parse, so the caller treats the run as a batch
        // even though there are no tasks.
        EXPECT_FALSE(ops::parseCommandLine(c.args, s, tasks, err));
        EXPECT_EQ(err.argument, c.failing);
        EXPECT_EQ(err.letterOutsideTable, c.ownBox);
        EXPECT_TRUE(s.batchMode);
    }
}

}  // namespace

// --- the batch path of the start-up ---

namespace {

// A session that records every prompt and whose link hook does nothing, so LoadStartup can be
// driven without a device.
class StartupSession : public ops::CBatchConnect {
public:
    StartupSession() { setPrompt(&prompts); }
    void OnBeforeOpenLink() override {}
    testsupport::RecordingPrompt prompts;
};

TEST(BatchStartup, TwoOrMoreArgumentsAreABatchAndSkipTheSettingsFile) {
    // The pid in the folder name keeps concurrent runs apart. The settings file written into it
    // would turn the hardware check off and supply another address if it were read.
    const auto dir = std::filesystem::temp_directory_path() / ("zelom-startup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Ravelin.xml") << "<?xml version=\"1.0\"?>\r\n<R><DisableHardware>1</DisableHardware>"
                                          "<DefaultAddr>10.9.9.9</DefaultAddr></R>\r\n";
    StartupSession s;
    // The program name plus two arguments count as a batch. The address therefore comes from -a
    // and not from the file's DefaultAddr.
    ASSERT_TRUE(s.LoadStartup(dir.string(), {"quillon", "-a10.0.0.7", "-wm/tmp/m.ldr"}));
    EXPECT_TRUE(s.m_batch.batchMode);
    EXPECT_EQ(s.m_batch.address, "10.0.0.7");
    ASSERT_EQ(s.m_tasks.size(), 1u);
    EXPECT_FALSE(s.m_hardwareCheckOff);  // the settings file was not read
    EXPECT_TRUE(s.prompts.messages.empty());

    // A letter outside the table: the parser's own box, then the argument.
    EXPECT_FALSE(s.LoadStartup(dir.string(), {"quillon", "-a10.0.0.7", "-eq"}));
    // There are two boxes: first the parser's plain message, then the same text with the failing
    // argument after a CRLF, shown with the error icon.
    ASSERT_EQ(s.prompts.messages.size(), 2u);
    EXPECT_EQ(s.prompts.messages[0].text, "Ошибка в командной строке!");
    EXPECT_EQ(s.prompts.messages[1].text, "Ошибка в командной строке!\r\n-eq");
    EXPECT_EQ(s.prompts.messages[1].icon, session::Icon::Error);

    // Any other fault shows only the second box.
    s.prompts.messages.clear();
    // "-x" fails without setting letterOutsideTable, so the first box is skipped.
    EXPECT_FALSE(s.LoadStartup(dir.string(), {"quillon", "-a10.0.0.7", "-x"}));
    ASSERT_EQ(s.prompts.messages.size(), 1u);
    EXPECT_EQ(s.prompts.messages[0].text, "Ошибка в командной строке!\r\n-x");
    std::filesystem::remove_all(dir);
}

}  // namespace
