// quillon-cli seal against the simulated seal, run in-process with a virtual clock so the
// PC time it prints is known: what it prints, what it asks, and its exit codes.
#include "front/app.h"
#include "front/frontend.h"
#include "sim/seal.h"
#include "sim/server.h"
#include "tests/seal/scopedtz.h"
#include "tests/support/testsession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kJan1 = 1704067200; // 2024-01-01 00:00:00 UTC

// Reads a temporary file back from its start, since the writes left the position at the end; fread
// is repeated until it returns 0, so output longer than the 4096-byte buffer is kept whole.
std::string readAll(std::FILE* f)
{
    std::string text;
    std::rewind(f);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    return text;
}

// What one run of the command gave: its exit code and the full text it wrote to standard output
// and to the error stream.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class SealCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Row 1 (key 1) goes from counter 1000 to 3000 in 1000 s, 0.5 s a tick; row 2 (key 2, the
        // running key) goes from 0 to 100 in 100 s, 1 s a tick. With the counter at 3599 the first
        // clock read gives 3600.
        sim::SealOptions seal;
        seal.table = {{1, 1, 1000, kJan1, 3000, kJan1 + 1000}, {2, 2, 0, kJan1 + 86400, 100, kJan1 + 86500}};
        seal.key = 2;
        seal.counter = 3599;
        seal.errors = {3, 1, 2};
        // Body-sensor records (state 3, key 1, counter 3000) and (state 2, key 2, counter 100)
        // with index 7; the printed size, 2, matches the two records given.
        seal.sensors[0] = {{{3, 1, 3000}, {2, 2, 100}}, 7, -1};
        start(seal);
    }

    // Stops any running simulator first, so a test can start again with other seal options after
    // SetUp. m_state is the state the seal handlers share with the test, read only under its
    // mutex.
    void start(const sim::SealOptions& seal)
    {
        if (m_server)
            m_server->stop();
        sim::ServerOptions options;
        options.pty = false;
        m_server = std::make_unique<sim::Server>(sim::DeviceConfig{}, options);
        m_state = sim::installSealHandlers(m_server->device(), seal);
        std::string error;
        ASSERT_TRUE(m_server->start(error)) << error;
    }

    void TearDown() override { m_server->stop(); }

    // The PC clock reads 2024-01-02 01:00:00 UTC, the seal's time at its first clock read.
    // The device goes right after the command, or last when asked (after the options).
    CliRun run(std::vector<std::string> args, bool deviceLast = false)
    {
        testsupport::PatientTiming clock;
        // now() counts seconds and advance takes thousandths of them: (1704067200 + 86400 + 3600 −
        // now) × 1000 moves the clock exactly onto 1704157200, 2024-01-02 01:00:00 UTC, whatever
        // it read before.
        clock.advance((uint64_t(kJan1) + 86400 + 3600 - uint64_t(clock.now())) * 1000);
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        // Both streams go to temporary files, so the test can compare their whole text after the
        // run.
        cli::Frontend front(err, false, nullptr, out);
        front.setTiming(&clock);
        const std::string device = "127.0.0.1:" + std::to_string(m_server->port());
        if (deviceLast)
            args.push_back(device);
        else
            args.insert(args.begin(), device);
        // The command word goes first either way, giving seal DEVICE ARGS... or seal ARGS...
        // DEVICE.
        args.insert(args.begin(), "seal");
        CliRun r;
        r.exitCode = cli::runQuillonCli(front, args);
        // Flushed before reading back, or text still in the stream buffers would be missing.
        std::fflush(out);
        std::fflush(err);
        r.out = readAll(out);
        r.err = readAll(err);
        std::fclose(out);
        std::fclose(err);
        return r;
    }

    // The PC zone is a US zone with summer time, not UTC+3, so the expected times show that --zone
    // decides what is printed.
    ScopedTz tz{"EST5EDT,M3.2.0,M11.1.0"};
    std::unique_ptr<sim::Server> m_server;
    std::shared_ptr<sim::SealState> m_state;
};

TEST_F(SealCli, PrintsBothPagesInTheZone)
{
    // Worked numbers: key 2 maps counter 3600 to 2024-01-02 01:00:00 UTC, printed as 04:00:00 at
    // UTC+3, and the difference is 0 because the PC clock reads the same instant. Key 1 at 0.5 s a
    // tick puts counter 0 500 s before 2024-01-01 00:00:00, so the first restart prints as
    // 02:51:40.
    CliRun r = run({"--zone", "3"}, true);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "Версия: 2.15\n"
              "Ошибка пломбы: код ошибки 3, параметр 1, счетчик ошибок 2\n"
              "Состояние выводов:\n"
              "  Текущее:      1  0  1  0  0  1  0  1  \n"
              "  Обработанное: \n"
              "Часы (UTC+3):\n"
              "  Аппаратное время:   002-3600\n"
              "  Время в устройстве: 02/01/2024 04:00:00\n"
              "  Локальное время:    02/01/2024 04:00:00\n"
              "  Разница, сек:       0\n"
              "Таблица времени:\n"
              "Рестарт  Время рестарта       Апп.Время     Время                Апп.Время синхр.  Время синхр.         Тик, сек\n"
              "001      01/01/2024 02:51:40  001-1000      01/01/2024 03:00:00  001-3000          01/01/2024 03:16:40  0.5000\n"
              "002      02/01/2024 03:00:00  002-0         02/01/2024 03:00:00  002-100           02/01/2024 03:01:40  1.0000\n"
              "Датчик корпуса (Размер 2, Индекс 7):\n"
              "ОТКРЫТО(  3)  \t001-3000       01/01/2024 03:16:40\n"
              "закрыто(  2)  \t002-100        02/01/2024 03:01:40\n"
              "Нижний клемник (Размер 0, Индекс 0):\n"
              "Верхний клемник (Размер 0, Индекс 0):\n");
}

TEST_F(SealCli, SealThatDoesNotAnswerFails)
{
    // Without the seal the run fails with exit code 1, prints nothing to standard output and
    // reports the missing answer on the error stream.
    sim::SealOptions absent;
    absent.present = false;
    start(absent);
    CliRun r = run({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Нет ответа от электронной пломбы!"), std::string::npos) << r.err;
}

TEST_F(SealCli, ActionsAskFirstAndYesSkipsTheQuestion)
{
    // Nobody at a terminal: the question is answered No and nothing reaches the seal.
    for (const char* action : {"restart", "shift", "sync"}) {
        CliRun r = run({action});
        EXPECT_EQ(r.exitCode, 1) << action;
        EXPECT_NE(r.err.find("not done"), std::string::npos) << action << r.err;
    }
    // The question itself is written to the error stream.
    EXPECT_NE(run({"restart"}).err.find("Выполнить рестарт электронной пломбы?"), std::string::npos);
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // None of the three refused actions reached the simulator.
        EXPECT_EQ(m_state->restarts + m_state->shifts + m_state->syncTimes.size(), 0u);
    }

    // 03:00:00 at zone 3 is 00:00:00 UTC, kJan1; the sync without a time uses the PC clock, kJan1
    // + 86400 + 3600, so the simulator ends with exactly these two sync times.
    CliRun sync = run({"sync", "2024-01-01 03:00:00", "--zone", "3", "--yes"});
    EXPECT_EQ(sync.exitCode, 0) << sync.err;
    EXPECT_NE(sync.out.find("Таблица времени:"), std::string::npos);
    CliRun local = run({"sync", "--yes"});
    EXPECT_EQ(local.exitCode, 0) << local.err;
    CliRun shift = run({"shift", "-y"});
    EXPECT_EQ(shift.exitCode, 0) << shift.err;
    CliRun restart = run({"restart", "--yes"});
    EXPECT_EQ(restart.exitCode, 0) << restart.err;
    EXPECT_NE(restart.err.find("Успешно выполнено"), std::string::npos) << restart.err;

    std::lock_guard<std::mutex> lock(m_state->mutex);
    EXPECT_EQ(m_state->syncTimes, (std::vector<uint32_t>{kJan1, kJan1 + 86400 + 3600}));
    EXPECT_EQ(m_state->shifts, 1u);
    EXPECT_EQ(m_state->restarts, 1u);
}

TEST_F(SealCli, FailuresAndUsage)
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Makes the next restart fail with this status; it is set under the mutex because the
        // server reads it.
        m_state->seal.restartStatus = 2119;
    }
    CliRun failed = run({"restart", "--yes"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("Ошибка инициализации Эл.Пломбы"), std::string::npos) << failed.err;

    // Each is a usage error, exit code 2 with nothing on standard output: a zone of 14, a missing
    // zone value, a zone with trailing letters, month 13, unparsable times, an argument to shift
    // and an unknown action.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--zone", "14"}, {"--zone"}, {"--zone", "3x"}, {"sync", "2024-13-01 00:00:00"},
             {"sync", "yesterday"}, {"shift", "now"}, {"reboot"}}) {
        CliRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
    }
    // Help exits 0 and lists the --yes option on standard output.
    CliRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--yes"), std::string::npos);
}

} // namespace
