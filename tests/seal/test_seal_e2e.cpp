// The seal pages' load sequences and the time page's buttons against zelom-sim's seal over
// TCP on 127.0.0.1: what the pages hold afterwards, what went over the wire, and what the
// user was told.
#include "seal/basedlgeseal.h"
#include "seal/basedlgesealsyslog.h"
#include "seal/basedlgesealtime.h"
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

using testsupport::CTestSession;

constexpr uint32_t kJan1 = 1704067200; // 2024-01-01 00:00:00 UTC

// Key 1 runs at half a second a tick, key 2 (the running one) at a second.
sim::SealOptions fixedSeal()
{
    // Key 1 maps counter 0 to 1000 ticks × 0.5 s = 500 s before kJan1, 31/12/2023 23:51:40 UTC,
    // the restart time the listings show.
    sim::SealOptions s;
    s.table = {{1, 1, 1000, kJan1, 3000, kJan1 + 1000}, {2, 2, 0, kJan1 + 86400, 100, kJan1 + 86500}};
    s.key = 2;
    s.counter = 3599; // the first clock read gives 3600: 01:00:00 on the second day
    s.errors = {3, 1, 2};
    // Current pins 0xA5 and processed pins 0xFF; 0xFF gives an empty text, so the processed pins
    // show nothing.
    s.pins = {0xA5, 0xFF};
    // The second record has state 0, which prints as closed with (  0) in the journal.
    s.sensors[0] = {{{3, 1, 3000}, {0, 2, 100}}, 7, -1};
    s.sensors[1] = {{{2, 2, 200}, {0, 0, 0}, {1, 2, 300}}, 1, 5}; // count 5, third record all zero
    return s;
}

class SealE2e : public ::testing::Test {
protected:
    // Without a seal the device answers none of the seal's requests, the version query included.
    void start(const sim::SealOptions& seal, bool withSeal = true)
    {
        // With withSeal false no handlers are installed and m_state stays null, so such a test
        // must not lock it. The callback points each link the session opens at the simulator over
        // the network transport. Both pages share one context, so the time table the time page
        // loads is the one the journal page reads.
        sim::ServerOptions options;
        options.pty = false;
        m_server = std::make_unique<sim::Server>(sim::DeviceConfig{}, options);
        if (withSeal)
            m_state = sim::installSealHandlers(m_server->device(), seal);
        std::string error;
        ASSERT_TRUE(m_server->start(error)) << error;
        s.beforeOpenLink = [this](CTestSession& self) {
            self.m_transport = session::kTransportNetwork;
            self.m_address = "127.0.0.1:" + std::to_string(m_server->port());
        };
        context.setSession(&s);
        timePage.setContext(&context);
        journal.setContext(&context);
    }

    void TearDown() override
    {
        // The link is closed before the simulator stops; the null check covers a fixture whose
        // start was never called.
        s.CloseLink();
        if (m_server)
            m_server->stop();
    }

    // Command codes the device received, without the link checks (2010 with argument 0).
    std::vector<unsigned> requests() const
    {
        // A command frame counts only when sscanf fills both code and value; 2010 with value 0 is
        // dropped, while a 2010 with any other value stays.
        std::vector<unsigned> codes;
        for (const std::string& line : m_server->record().linesStartingWith("frame kind=C ")) {
            unsigned code = 0, value = 0;
            if (std::sscanf(line.c_str(), "frame kind=C code=%u value=%u", &code, &value) == 2 &&
                !(code == 2010 && value == 0))
                codes.push_back(code);
        }
        return codes;
    }

    // Captions of the seal's requests, without those of the link and session.
    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        // Requests without a caption are left out, so only the seal's captions remain.
        for (const std::string& c : s.sink.captions)
            if (!c.empty())
                out.push_back(c);
        return out;
    }

    // A European zone with summer time; the expected texts are UTC, or shifted by the context's
    // zone, and do not follow this PC zone.
    ScopedTz tz{"CET-1CEST,M3.5.0,M10.5.0/3"};
    CTestSession s;
    seal::CBaseDlgESeal context;
    seal::CBaseDlgESealTime timePage;
    seal::CBaseDlgESealSyslog journal;
    std::unique_ptr<sim::Server> m_server;
    std::shared_ptr<sim::SealState> m_state;
};

// The five requests of one full load, in the same order as the five captions checked in the first
// test.
const std::vector<unsigned> kTimePageRequests = {2010, 2310, 2311, 2305, 2304};

TEST_F(SealE2e, TimePageLoadsOnFirstShowOnly)
{
    start(fixedSeal());
    ASSERT_TRUE(timePage.show()) << ::testing::PrintToString(s.messageTexts());
    EXPECT_EQ(requests(), kTimePageRequests);
    EXPECT_EQ(captions(), (std::vector<std::string>{"Запрос версии пломбы", "Запрос ошибок пломбы",
                                                    "Запрос состояния пинов", "Запрос таблицы времени",
                                                    "Чтение времени"}));
    // The whole load is one operation, begun once and ended once as successful.
    EXPECT_EQ(s.count("BeginOperation"), 1u);
    EXPECT_EQ(s.count("EndOperation(true,false)"), 1u);
    EXPECT_TRUE(s.messageTexts().empty());

    EXPECT_EQ(timePage.m_version, "2.15");
    EXPECT_EQ(timePage.m_errors.code, 3);
    EXPECT_EQ(timePage.m_errors.parameter, 1);
    EXPECT_EQ(timePage.m_errors.counter, 2);
    EXPECT_EQ(timePage.m_pins.current, "1  0  1  0  0  1  0  1  ");
    EXPECT_EQ(timePage.m_pins.processed, "");
    // Key 2 and counter 3600, the first read after the start value of 3599.
    EXPECT_EQ(timePage.m_hardwareTime, "002-3600");
    EXPECT_EQ(timePage.m_deviceTime, "02/01/2024 01:00:00");
    const int64_t pc = s.clock.now();
    // Device time minus PC time, in seconds.
    EXPECT_EQ(timePage.m_difference, int32_t(kJan1 + 86400 + 3600 - pc));
    EXPECT_NE(timePage.m_pcTime, "---");
    ASSERT_EQ(timePage.m_listing.size(), 2u);
    // Hardware-time columns are padded to 12 characters; row 1's restart time is counter 0 at 0.5
    // s a tick, 500 s before kJan1.
    EXPECT_EQ(timePage.m_listing[0],
              (seal::ListingRow{"001", "31/12/2023 23:51:40", "001-1000    ", "01/01/2024 00:00:00",
                                "001-3000    ", "01/01/2024 00:16:40", "0.5000"}));
    // Key 2 runs 100 ticks in 100 s, one second a tick.
    EXPECT_EQ(timePage.m_listing[1][6], "1.0000");

    // Showing again only redisplays; the PC time is taken afresh.
    ASSERT_TRUE(timePage.show());
    // The second show sends no request.
    EXPECT_EQ(requests(), kTimePageRequests);
}

TEST_F(SealE2e, RefreshWithUtcOffReloadsAndShiftsByTheZone)
{
    start(fixedSeal());
    // The zone is set before the first show, yet only with m_showUtc off does the refresh shift
    // the times; the refresh sends a full load again.
    context.m_zone = 3;
    ASSERT_TRUE(timePage.show());
    context.m_showUtc = false;
    ASSERT_TRUE(timePage.refresh());
    EXPECT_EQ(requests().size(), 2 * kTimePageRequests.size());
    EXPECT_EQ(timePage.m_deviceTime, "02/01/2024 04:00:01"); // one more tick, three more hours
    // Row 1's reference time, kJan1, plus three hours.
    EXPECT_EQ(timePage.m_listing[0][3], "01/01/2024 03:00:00");
}

TEST_F(SealE2e, JournalPageReadsTheThreeSensors)
{
    start(fixedSeal());
    ASSERT_TRUE(timePage.show()); // the time table the event times need
    ASSERT_TRUE(journal.show());
    // One 2309 request per sensor, after the five of the time page.
    EXPECT_EQ(requests(), (std::vector<unsigned>{2010, 2310, 2311, 2305, 2304, 2309, 2309, 2309}));
    // Key 1 counter 3000 gives kJan1 + 1000 s, 00:16:40; key 2 counter 100 gives 00:01:40 on the
    // second day. Sensor 0 was given size −1 and index 7; the log reports size 2, the records
    // given, and index 7.
    EXPECT_EQ(journal.m_sensors[0],
              (seal::SensorLog{"ОТКРЫТО(  3)  \t001-3000       01/01/2024 00:16:40\r\n"
                               "закрыто(  0)  \t002-100        02/01/2024 00:01:40\r\n",
                               2, 7}));
    // Decoding stops at sensor 1's all-zero second record, so only key 2 counter 200 shows, 200 s
    // after 2024-01-02 00:00:00; size 5 and index 1 are taken from the reply.
    EXPECT_EQ(journal.m_sensors[1], (seal::SensorLog{"закрыто(  2)  \t002-200        02/01/2024 00:03:20\r\n", 5, 1}));
    // Sensor 2 was given no records.
    EXPECT_EQ(journal.m_sensors[2], (seal::SensorLog{"", 0, 0}));
    // Back to the time page: nothing is sent.
    ASSERT_TRUE(timePage.show());
    EXPECT_EQ(requests().size(), 8u);
}

TEST_F(SealE2e, EmptyTimeTableShowsNoTimes)
{
    sim::SealOptions seal = fixedSeal();
    // With no rows no key has a reference time, so device and event times fall back to
    // placeholders, while the hardware time still comes from the clock read.
    seal.table.clear();
    start(seal);
    ASSERT_TRUE(timePage.show()) << ::testing::PrintToString(s.messageTexts());
    EXPECT_TRUE(timePage.m_listing.empty());
    EXPECT_EQ(timePage.m_deviceTime, "---");
    EXPECT_EQ(timePage.m_hardwareTime, "002-3600");
    ASSERT_TRUE(journal.show());
    EXPECT_EQ(journal.m_sensors[0].text, "ОТКРЫТО(  3)  \t001-3000       --/--/---- --:--:--\r\n"
                                         "закрыто(  0)  \t002-100        --/--/---- --:--:--\r\n");
}

TEST_F(SealE2e, SealThatDoesNotAnswer)
{
    sim::SealOptions seal = fixedSeal();
    // The device keeps answering its own version query, but the seal answers none of its requests.
    seal.present = false;
    start(seal);
    EXPECT_FALSE(timePage.show());
    EXPECT_EQ(s.messageTexts(), std::vector<std::string>{"Нет ответа от электронной пломбы!"});
    EXPECT_EQ(requests(), (std::vector<unsigned>{2010, 2310})); // stops at the errors request
    EXPECT_EQ(timePage.m_version, "2.15");                        // the device itself answered
    // The failed load still ends its operation as successful, without closing the link.
    EXPECT_EQ(s.count("EndOperation(true,false)"), 1u);

    EXPECT_FALSE(journal.show());
    // The journal page adds one message of its own.
    EXPECT_EQ(s.messageTexts().size(), 2u);
    EXPECT_EQ(requests().back(), 2309u);
    EXPECT_EQ(requests().size(), 3u); // one sensor only
}

TEST_F(SealE2e, DeviceWithoutTheVersionQueryIsNotSilent)
{
    // No seal handlers at all: even the version query goes unanswered, and the error goes to the
    // sink instead of the message list.
    start({}, false);
    EXPECT_FALSE(timePage.show());
    EXPECT_EQ(requests(), std::vector<unsigned>{2010});
    EXPECT_EQ(s.sink.errors, std::vector<std::string>{"Нет ответа!"});
}

TEST_F(SealE2e, LoadStopsAtTheFirstFailingRead)
{
    sim::SealOptions seal = fixedSeal();
    // The simulator leaves this code unanswered.
    seal.unanswered = {2305};
    start(seal);
    // The load is called directly and stops at the unanswered request.
    EXPECT_FALSE(timePage.load(true));
    EXPECT_EQ(requests(), (std::vector<unsigned>{2010, 2310, 2311, 2305}));
    EXPECT_EQ(timePage.m_version, "2.15");                  // read before the failure
    EXPECT_EQ(timePage.m_pins.current, "1  0  1  0  0  1  0  1  ");
    EXPECT_TRUE(context.timeTable().empty());               // cleared before its request
    // The clock was never decoded, so its counter is still 0.
    EXPECT_EQ(timePage.m_clock.counter(), 0u);              // never read
}

TEST_F(SealE2e, ReadClockOnly)
{
    start(fixedSeal());
    ASSERT_TRUE(timePage.show());
    // One extra request, the clock read; the counter moves from 3600 to 3601, one second later at
    // one second a tick.
    ASSERT_TRUE(timePage.readClockOnly());
    EXPECT_EQ(requests().back(), 2304u);
    EXPECT_EQ(requests().size(), kTimePageRequests.size() + 1);
    EXPECT_EQ(timePage.m_hardwareTime, "002-3601");
    EXPECT_EQ(timePage.m_deviceTime, "02/01/2024 01:00:01");
}

TEST_F(SealE2e, SynchroniseToThePcTimeAndToAGivenTime)
{
    start(fixedSeal());
    ASSERT_TRUE(timePage.show());
    // The PC time is taken before synchronising, and the simulator records exactly this value as
    // the sync time.
    const uint32_t pc = uint32_t(s.clock.now());
    ASSERT_TRUE(timePage.synchroniseLocalTime()) << ::testing::PrintToString(s.messageTexts());
    // The new time goes to the device as one upload of four bytes.
    EXPECT_EQ(m_server->record().linesStartingWith("upload code=2306 extra=0 length=4").size(), 1u);
    EXPECT_EQ(captions().back(), "Чтение времени"); // re-read after the synchronisation
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        EXPECT_EQ(m_state->syncTimes, std::vector<uint32_t>{pc});
    }
    // The re-read table carries the new synchronisation point.
    EXPECT_EQ(context.timeTable()[1].syncTime, pc);
    // The re-read row 2 carries the sync counter 3600.
    EXPECT_EQ(timePage.m_listing[1][4], "002-3600    ");

    // 03:00:00 with zone 3 and UTC off is 00:00:00 UTC.
    context.m_zone = 3;
    context.m_showUtc = false;
    // The fields go in the order year, month, day, second, minute, hour.
    timePage.setDateTimePickers({2024, 1, 1, 0, 0, 3});
    ASSERT_TRUE(timePage.synchroniseSpecifiedTime());
    std::lock_guard<std::mutex> lock(m_state->mutex);
    EXPECT_EQ(m_state->syncTimes.back(), kJan1);
}

TEST_F(SealE2e, FailedSynchronisationSkipsTheRereads)
{
    sim::SealOptions seal = fixedSeal();
    // This status makes the simulator refuse the synchronisation.
    seal.syncStatus = 2126;
    start(seal);
    ASSERT_TRUE(timePage.show());
    EXPECT_FALSE(timePage.synchroniseLocalTime());
    EXPECT_EQ(s.sink.errors, std::vector<std::string>{"Ошибка синхронизации времени Эл.Пломбы!"});
    EXPECT_EQ(requests().size(), kTimePageRequests.size()); // no table or clock read after it
    EXPECT_EQ(s.count("EndOperation(true,false)"), 2u);           // still ended normally
    // The failure keeps the link open.
    EXPECT_TRUE(s.m_connected);
}

TEST_F(SealE2e, ShiftTimeTableReloadsThePage)
{
    start(fixedSeal());
    ASSERT_TRUE(timePage.show());
    ASSERT_TRUE(timePage.shiftTimeTable());
    // The shift (2314) is followed by a full reload of five requests.
    EXPECT_EQ(requests(), (std::vector<unsigned>{2010, 2310, 2311, 2305, 2304, 2314, 2010, 2310, 2311, 2305, 2304}));
    // The shift leaves only the key-2 row.
    ASSERT_EQ(timePage.m_listing.size(), 1u);
    EXPECT_EQ(timePage.m_listing[0][0], "002");
    // Two operations: the first show and the shift with its reload.
    EXPECT_EQ(s.count("EndOperation(true,false)"), 2u);
}

TEST_F(SealE2e, RestartAsksFirstAndAnnouncesSuccess)
{
    start(fixedSeal());
    EXPECT_FALSE(timePage.restartSeal()); // no scripted answer: No
    EXPECT_EQ(s.prompts.questions, std::vector<std::string>{"Выполнить рестарт электронной пломбы?"});
    // The question is asked with No as its default.
    EXPECT_EQ(s.prompts.questionDefaults, std::vector<bool>{false});
    EXPECT_TRUE(requests().empty());

    s.prompts.answers = {true};
    ASSERT_TRUE(timePage.restartSeal());
    // Only the restart request goes out; no reload follows it.
    EXPECT_EQ(requests(), std::vector<unsigned>{2315});
    EXPECT_EQ(s.messageTexts(), std::vector<std::string>{"Успешно выполнено"});
    std::lock_guard<std::mutex> lock(m_state->mutex);
    EXPECT_EQ(m_state->restarts, 1u);
    // The restart moves the running key from 2 to 3.
    EXPECT_EQ(m_state->seal.key, 3);
}

TEST_F(SealE2e, FailingCommandsSayWhyInTheDevicesWords)
{
    start(fixedSeal());
    struct Case {
        uint16_t status;
        bool restart; // else shift
        const char* message;
    } cases[] = {
        {2118, true, "Имеются неподтвержденные события\r\nв электронной пломбе"},
        {2119, true, "Ошибка инициализации Эл.Пломбы"},
        {2124, false, "Ошибка записи Эл.Пломбы!"},
    };
    // Each case sets its status under the mutex, clears errors and events so the counts are its
    // own, and scripts one Yes.
    for (const Case& c : cases) {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            (c.restart ? m_state->seal.restartStatus : m_state->seal.shiftStatus) = c.status;
        }
        s.sink.errors.clear();
        s.events.clear();
        s.prompts.answers = {true};
        EXPECT_FALSE(c.restart ? timePage.restartSeal() : timePage.shiftTimeTable()) << c.status;
        EXPECT_EQ(s.sink.errors, std::vector<std::string>{c.message}) << c.status;
        // A failed restart ends the operation as failed, which closes the link; a failed
        // shift still reloads the page and ends normally.
        EXPECT_EQ(s.count(c.restart ? "EndOperation(false,true)" : "EndOperation(true,false)"), 1u) << c.status;
        // Only a failed shift leaves the link connected.
        EXPECT_EQ(s.m_connected, !c.restart) << c.status;
    }
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // None of the failed commands was counted by the simulator.
    EXPECT_EQ(m_state->restarts + m_state->shifts, 0u);
}

TEST_F(SealE2e, NoDeviceFailsAtTheLinkCheck)
{
    start(fixedSeal());
    // The simulator is stopped after start, so every link attempt fails.
    m_server->stop();
    EXPECT_FALSE(timePage.show());
    EXPECT_FALSE(timePage.shiftTimeTable());
    // Show and shift each report the network error, then the link error.
    EXPECT_EQ(s.messageTexts(), (std::vector<std::string>{"Ошибка сетевого соединения!", "Ошибка связи",
                                                          "Ошибка сетевого соединения!", "Ошибка связи"}));
    // The link check ended each operation; nothing ended it twice.
    EXPECT_EQ(s.count("EndOperation(false,false)"), 2u);
    EXPECT_EQ(s.count("EndOperation(true,false)"), 0u);
}

} // namespace
