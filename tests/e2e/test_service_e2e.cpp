// The service operations against zelom-sim over TCP on 127.0.0.1: system logs (whole,
// in parts, as text, empty, from coprocessors with the rotation for ten), the serial
// FLASH files, the programmer's network parameters, the device clock and restart.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ops/basedlgserialflash.h"
#include "ops/basedlgtime.h"
#include "ops/logdecoder.h"
#include "ops/netparams.h"
#include "ops/restart.h"
#include "ops/systemlog.h"
#include "ops/timepage.h"
#include "sim/server.h"
#include "tests/support/testsession.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CTestSession;
using testsupport::Message;

// Splits text at each CRLF and keeps a last piece that has no CRLF after it, so text ending in
// CRLF gives no empty last element. For example, "a\r\n\r\nb" gives {"a", "", "b"}, and empty text
// gives an empty vector.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(text.substr(at, end - at));
    if (at < text.size())
        out.push_back(text.substr(at));
    return out;
}

// Reads the whole file as bytes so CRLF and NUL come back unchanged, for comparison with what the
// device held.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ServiceE2e : public ::testing::Test {
protected:
    // Pins the process time zone to UTC before any test runs, so local-time conversions cannot
    // shift the expected clock texts.
    static void SetUpTestSuite()
    {
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }

    // Runs before each test body, so a test may still change config and options before calling
    // start(). The temporary directory is named by process id and test name so that parallel runs
    // do not share files.
    void SetUp() override
    {
        config.kindLetter = 'g';
        // The last field is the hour, as the clock test shows: this is the 09:00 that the decoded
        // log header reports.
        config.clock = lnk::DateTimeFields{2024, 3, 15, 0, 0, 9};
        m_dir = fs::temp_directory_path() / ("zelom-service-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }

    // Starts the simulator with `config` and opens the link (without identifying).
    void start()
    {
        // The server is built from config and options as they are now, so every change to them
        // must come before start().
        server = std::make_unique<sim::Server>(config, options);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
        // The hook fills in the transport and the loopback address with the port the server
        // actually listens on, before the session opens the link.
        s.beforeOpenLink = [this](CTestSession& self) {
            self.m_transport = session::kTransportNetwork;
            self.m_address = "127.0.0.1:" + std::to_string(server->port());
        };
        ASSERT_TRUE(s.OpenLink(true));
        // Events from opening the link are dropped, so a test's front() and back() checks see only
        // its own operations.
        s.events.clear();
    }

    // Also called in the middle of tests to restart with a new config. It is then called before
    // start() has ever run, which is why server is checked before stop(). The link is closed
    // before the server stops.
    void TearDown() override
    {
        s.CloseLink();
        if (server)
            server->stop();
        fs::remove_all(m_dir);
    }

    // Writes content to a file in the test's directory and returns its path, for a file chooser to
    // pick.
    fs::path file(const std::string& name, const std::string& content) const
    {
        const fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

    // config and options are read only when start() builds the server. s records sink errors,
    // captions, statuses, prompts and operation events.
    sim::DeviceConfig config;
    sim::ServerOptions options;
    std::unique_ptr<sim::Server> server;
    CTestSession s;
    fs::path m_dir;
};

// --- System log ---

TEST_F(ServiceE2e, MainLogIsDecoded)
{
    start();
    const ops::LogRead log = ops::readLog(s, 0, false);
    ASSERT_TRUE(log.ok) << ::testing::PrintToString(s.sink.errors);
    const auto l = lines(log.text);
    // A header line, a blank line, then six lines of records that end in the "-------" line
    // checked below.
    ASSERT_EQ(l.size(), 2u + 6u);
    EXPECT_EQ(l[0], "CurrTime 15/03/2024 09:00:00.123");
    EXPECT_EQ(l[1], "");
    EXPECT_EQ(l[2], "15/03/2024 08:54:00.123  Система         main         - Запуск системы -  0  A000");
    EXPECT_EQ(l[4], "15/03/2024 08:56:00.137  Процесс         scheduler    Запуск программатора  2  A000");
    EXPECT_EQ(l[7], "-------");
    // The caption is set exactly once for the whole read.
    EXPECT_EQ(std::vector<std::string>(s.sink.captions.begin(), s.sink.captions.end()),
              std::vector<std::string>{"Чтение системного лога"});
    EXPECT_EQ(s.events.front(), "BeginOperation");
    // The operation is bracketed by exactly these events, and a successful read asks nothing of
    // the user.
    EXPECT_EQ(s.events.back(), "EndOperation(true,false)");
    EXPECT_TRUE(s.prompts.messages.empty());
}

TEST_F(ServiceE2e, LogInSeveralPartsArrivesWhole)
{
    // 12 + 40 * 24 bytes in 7 parts: the cuts fall inside records.
    sim::LogSetup setup;
    // 40 records make 42 lines with the header and the blank line.
    setup.records = 40;
    setup.parts = 7;
    config.services.logs[0] = setup;
    start();
    const ops::LogRead log = ops::readLog(s, 0, false);
    ASSERT_TRUE(log.ok) << ::testing::PrintToString(s.sink.errors);
    const auto l = lines(log.text);
    ASSERT_EQ(l.size(), 42u);
    for (unsigned i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        // The simulator's records show as a separator whenever i % 8 == 5 (i = 5, 13, 21, 29, 37).
        // Every other record ends with its index in hex: i = 10 gives "  A  A000".
        if (i % 8 == 5) {
            EXPECT_EQ(l[2 + i], "-------");
        } else {
            char tail[32];
            std::snprintf(tail, sizeof tail, "  %X  A000", i);
            EXPECT_EQ(l[2 + i].substr(l[2 + i].size() - std::string(tail).size()), tail);
        }
    }
}

TEST_F(ServiceE2e, CoprocessorRotationForTenCoprocessors)
{
    config.coprocessors = 10;
    start();
    ASSERT_EQ(s.Identify(), 'g');
    ASSERT_EQ(s.m_coprocessors, 10u);
    // The listed coprocessor n is asked for as n + 2 up to 8, then n - 8; the simulator
    // names the log's tasks after the number it was asked for.
    const unsigned sentFor[] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2};
    for (unsigned listed = 1; listed <= 10; ++listed) {
        SCOPED_TRACE(listed);
        const ops::LogRead log = ops::readLog(s, ops::logSelector(listed, s.m_coprocessors), true);
        ASSERT_TRUE(log.ok);
        // The trailing space keeps "cop1" from also matching "cop10".
        EXPECT_NE(log.text.find("cop" + std::to_string(sentFor[listed]) + " "), std::string::npos);
    }
}

TEST_F(ServiceE2e, TextLogAndEmptyLog)
{
    config.coprocessors = 3;
    sim::LogSetup text;
    text.kind = sim::LogSetup::Text;
    text.parts = 2;
    // Log 2 comes as text in two parts, and log 1 is empty.
    config.services.logs[2] = text;
    sim::LogSetup empty;
    empty.kind = sim::LogSetup::Empty;
    config.services.logs[1] = empty;
    start();

    const ops::LogRead t = ops::readLog(s, 2, true);
    ASSERT_TRUE(t.ok);
    // The device sends no final NUL: the last letter stays.
    EXPECT_EQ(t.text, "Журнал сопроцессора 2\r\n01/02/2024 10:00:00  Запуск системы\r\n"
                      "01/02/2024 10:05:00  Изменена конфигурация");

    // With the last argument false, an empty log is reported only through the result. With true,
    // the user is also warned, as the next read shows.
    const ops::LogRead quiet = ops::readLog(s, 1, false);
    EXPECT_TRUE(quiet.ok);
    EXPECT_TRUE(quiet.empty);
    EXPECT_TRUE(s.prompts.messages.empty());

    const ops::LogRead noticed = ops::readLog(s, 1, true);
    EXPECT_TRUE(noticed.ok);
    EXPECT_TRUE(noticed.empty);
    EXPECT_EQ(s.prompts.messages, (std::vector<Message>{{"Нет данных", session::Icon::Warning}}));
    EXPECT_EQ(s.events.back(), "EndOperation(true,false)");
    // An empty log is not a failure: the link stays up.
    EXPECT_TRUE(s.m_connected);
}

TEST_F(ServiceE2e, LogFailures)
{
    // Each case names the fault, sets it up on a fresh config and options, and gives the one error
    // message expected.
    struct Case {
        const char* what;
        std::function<void(sim::DeviceConfig&, sim::ServerOptions&)> setUp;
        const char* error;
    };
    const Case cases[] = {
        {"a module that does not answer the request", [](sim::DeviceConfig&, sim::ServerOptions&) {},
         "Ошибка передачи!"},
        {"an unexpected reply code",
         [](sim::DeviceConfig& c, sim::ServerOptions&) { c.replies[2004] = sim::CannedReply{'C', 1031, 0, {}}; },
         "Ошибка передачи!"},
        {"the link drops after the first part",
         [](sim::DeviceConfig& c, sim::ServerOptions& o) {
             sim::LogSetup setup;
             setup.records = 10;
             setup.parts = 3;
             c.services.logs[5] = setup;
             c.coprocessors = 5;
             // Two sends then a drop means the first part arrives and the second never does.
             o.faults.dropAfterSent = 2; // the first part's header and its one block
         },
         "Нет ответа!"},
        {"a device that never answers",
         [](sim::DeviceConfig&, sim::ServerOptions& o) { o.faults.noAnswer = 1000000; }, "Нет ответа!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own server. Resetting config also drops the kind letter and clock set
        // in SetUp, which these cases do not use.
        TearDown();
        s.sink.errors.clear();
        config = {};
        options = {};
        c.setUp(config, options);
        start();
        // Every case reads selector 5 with the warning enabled.
        const ops::LogRead log = ops::readLog(s, 5, true);
        EXPECT_FALSE(log.ok);
        EXPECT_EQ(s.sink.errors, std::vector<std::string>{c.error});
        // A failed read ends its operation exactly once and leaves the session disconnected.
        EXPECT_EQ(s.count("EndOperation(false,false)"), 1u);
        EXPECT_FALSE(s.m_connected);
    }
}

// --- Serial FLASH files ---

class RecordingFlashDialog : public ops::CBaseDlgSerialFlash {
public:
    using CBaseDlgSerialFlash::CBaseDlgSerialFlash;
    // One entry per call of onDirectoryData, holding whether directory data was received.
    std::vector<bool> dataSeen;

protected:
    void onDirectoryData(bool received) override { dataSeen.push_back(received); }
};

// One "name address" string per directory row, in row order.
std::vector<std::string> addressColumn(const ops::CBaseDlgSerialFlash& d)
{
    std::vector<std::string> out;
    for (const auto& row : d.rows())
        out.push_back(row.file + " " + row.address);
    return out;
}

TEST_F(ServiceE2e, SerialFlashDirectoryAndSave)
{
    start();
    RecordingFlashDialog dlg(s);
    // The directory read reports data once and fills five rows. Files the device lacks show "-
    // NONE -" as their address.
    ASSERT_TRUE(dlg.readDirectory(false));
    EXPECT_EQ(dlg.dataSeen, std::vector<bool>{true});
    EXPECT_EQ(addressColumn(dlg), (std::vector<std::string>{"Конфигурация 0x1000", "Пароли 0x1063",
                                                            "item UID 0x105A", "test UID - NONE -",
                                                            "SSL сертификат - NONE -"}));
    // The stored length is 90 bytes, and the saved file below is 90 - 1 = 89 bytes.
    EXPECT_EQ(dlg.rows()[0].length, "90");

    // The device keeps the configuration with its final NUL; the saved file has none.
    const fs::path saved = m_dir / "config.xml";
    // Each file chooser prompt takes the next queued path.
    s.prompts.files.push_back(saved.string());
    EXPECT_TRUE(dlg.saveFileToPc(0));
    const std::string config = readFile(saved);
    EXPECT_EQ(config.size(), 89u);
    EXPECT_EQ(config.substr(0, 5), "<?xml");
    EXPECT_EQ(s.prompts.chooserFilters, std::vector<session::FileFilter>{session::FileFilter::Xml});
    EXPECT_EQ(s.sink.captions.back(), "Запрос файла конфигурации");

    // Item UID has no NUL: all of it is saved. A file that cannot be created is reported.
    s.prompts.files = {(m_dir / "item.UID").string(), (m_dir / "no-such-dir" / "x").string()};
    EXPECT_TRUE(dlg.saveFileToPc(1));
    EXPECT_EQ(readFile(m_dir / "item.UID"), "ITEM-0001");
    EXPECT_FALSE(dlg.saveFileToPc(1));
    EXPECT_EQ(s.prompts.messages.back(), (Message{"Ошибка открытия файла!", session::Icon::Error}));

    // A file the device does not have.
    EXPECT_FALSE(dlg.saveFileToPc(2));
    EXPECT_EQ(s.sink.errors.back(), "Нет файла");
}

TEST_F(ServiceE2e, SerialFlashWriteAndDelete)
{
    start();
    RecordingFlashDialog dlg(s);
    const fs::path cert = file("my.cert", "-----BEGIN CERTIFICATE-----\nabc\n");

    // "No" sends nothing; "Yes" then a cancelled chooser sends nothing either.
    EXPECT_FALSE(dlg.writeFileFromPc(4));
    s.prompts.answers = {true};
    EXPECT_FALSE(dlg.writeFileFromPc(4));
    // The question is asked both times, with "No" as its default.
    EXPECT_EQ(s.prompts.questions, (std::vector<std::string>(2, "Передать файл SSL сертификата в последовательную FLASH?")));
    EXPECT_EQ(s.prompts.questionDefaults, (std::vector<bool>{false, false}));
    // No operation began, so nothing reached the device.
    EXPECT_EQ(s.count("BeginOperation"), 0u);
    // Files 1 and 2 cannot be written at all.
    s.prompts.answers = {true};
    EXPECT_FALSE(dlg.writeFileFromPc(1));
    // For file 1 the question count stays at 2, so no question was even asked.
    EXPECT_EQ(s.prompts.questions.size(), 2u);

    s.prompts.answers = {true};
    s.prompts.files = {cert.string()};
    ASSERT_TRUE(dlg.writeFileFromPc(4)) << ::testing::PrintToString(s.sink.errors);
    // The certificate is picked through the UID filter.
    EXPECT_EQ(s.prompts.chooserFilters.back(), session::FileFilter::Uid);
    EXPECT_EQ(s.prompts.messages.back(), (Message{"Успешно выполнено", session::Icon::Information}));
    EXPECT_EQ(dlg.rows().back().file, "SSL сертификат");
    // The re-read row shows the 32 bytes sent: 27 for the BEGIN line, its newline, "abc" and a
    // newline, with no NUL added.
    EXPECT_EQ(dlg.rows().back().length, "32");

    s.prompts.answers = {true};
    ASSERT_TRUE(dlg.deleteFile(1));
    EXPECT_EQ(s.prompts.questions.back(), "Удалить файл UID item в последовательной FLASH?");
    // Deleting file 1 empties item UID, which is row 2.
    EXPECT_EQ(dlg.rows()[2].address, "- NONE -");
    EXPECT_EQ(s.count("BeginOperation"), 4u); // write, its re-read, delete, its re-read

    server->stop();
    // upload(2221) holds what the device received for command code 2221; here that is the
    // certificate, byte for byte.
    const auto* sent = server->device().upload(2221);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->data, "-----BEGIN CERTIFICATE-----\nabc\n");
    EXPECT_EQ(sent->extra, 0);
}

TEST_F(ServiceE2e, SerialFlashWriteFailures)
{
    // The simulated FLASH holds 300 bytes, so the 400-byte file below cannot fit.
    config.services.flashCapacity = 300;
    start();
    RecordingFlashDialog dlg(s);

    // A chosen file that cannot be read: nothing goes to the device.
    s.prompts.answers = {true};
    s.prompts.files = {(m_dir / "missing.xml").string()};
    EXPECT_FALSE(dlg.writeFileFromPc(3));
    EXPECT_EQ(s.sink.errors.back(), "Нет файла " + (m_dir / "missing.xml").string());
    // The operation began before the chosen file failed to read, and no directory re-read
    // followed.
    EXPECT_EQ(s.count("BeginOperation"), 1u); // no re-read after a failed write

    // A file that does not fit in the serial FLASH.
    ASSERT_TRUE(s.OpenLink(true));
    s.prompts.answers = {true};
    s.prompts.files = {file("big.xml", std::string(400, 'x')).string()};
    EXPECT_FALSE(dlg.writeFileFromPc(0));
    EXPECT_EQ(s.sink.errors.back(), "Ошибка!");
    EXPECT_EQ(s.count("BeginOperation"), 2u);

    server->stop();
    // No upload was recorded under code 2220 by either failed write.
    EXPECT_EQ(server->device().upload(2220), nullptr);
}

TEST_F(ServiceE2e, SerialFlashOversizeFileAndFailedDeleteStillRereads)
{
    // Four bytes of capacity are less than the 90-byte configuration, so reading it fails with the
    // capacity error.
    config.services.flashCapacity = 4;
    config.replies.erase(2210);
    // The delete command 2210 gets a status completion with code 2111 instead of its canned reply,
    // which the dialog reports as a FLASH initialisation error.
    config.commands[2210] = sim::Completion{sim::Completion::Status, 2111, 0};
    start();
    RecordingFlashDialog dlg(s);
    EXPECT_FALSE(dlg.saveFileToPc(0));
    EXPECT_EQ(s.sink.errors.back(), "Недостаточный размер последовательной FLASH");

    s.prompts.answers = {true};
    EXPECT_FALSE(dlg.deleteFile(0));
    EXPECT_EQ(s.sink.errors.back(), "Ошибка инициализации FLASH");
    EXPECT_EQ(s.count("BeginOperation"), 3u); // save, delete, and the re-read after it
}

// --- Network parameters ---

TEST_F(ServiceE2e, NetworkParametersReadWriteReadBack)
{
    start();
    ops::NetParams p;
    ASSERT_TRUE(ops::readNetParams(s, p));
    EXPECT_EQ(p.address, 0xC0A8000Au);
    EXPECT_EQ(p.gateway, 0xC0A80001u);
    EXPECT_EQ(p.diagAddress, 0u);

    ops::NetParams w;
    // The port is written as 0 and read back as 80, so the comparison below sets 80 before
    // comparing.
    w.port = 0;
    w.address = 0x0A000002;
    w.mask = 0xFF000000;
    w.gateway = 0x0A000001;
    w.diagAddress = 0xAC100005;
    w.diagMask = 0xFFFF0000;
    w.diagGateway = 0xAC100001;
    ASSERT_TRUE(ops::writeNetParams(s, w)) << ::testing::PrintToString(s.sink.errors);
    EXPECT_EQ(s.sink.captions.back(), "Запись параметров программатора");

    ops::NetParams back;
    ASSERT_TRUE(ops::readNetParams(s, back));
    w.port = 80;
    EXPECT_EQ(back, w);

    server->stop();
    const auto* sent = server->device().upload(1011);
    ASSERT_NE(sent, nullptr);
    ASSERT_FALSE(sent->data.empty());
    // The uploaded parameters end in a NUL, which is cut off before xmllint checks that the rest
    // is well-formed XML. std::system returns 0 only when xmllint succeeds.
    EXPECT_EQ(sent->data.back(), '\0');
    const fs::path doc = file("sent.xml", sent->data.substr(0, sent->data.size() - 1));
    EXPECT_EQ(std::system(("xmllint --noout " + doc.string()).c_str()), 0);
}

TEST_F(ServiceE2e, NetworkParametersFallBackToDefaults)
{
    for (const char* device : {"unsupported", "garbage"}) {
        SCOPED_TRACE(device);
        TearDown();
        config = {};
        if (std::string(device) == "unsupported")
            config.services.netParamsUnsupported = true;
        else
            config.services.netParams = "<zelom3><TCPIP>";
        start();
        ops::NetParams p;
        // Non-default values are set first, to show that the read overwrites every field with the
        // defaults.
        p.address = 1;
        p.port = 5;
        EXPECT_TRUE(ops::readNetParams(s, p));
        EXPECT_EQ(p, ops::NetParams{});
        // Falling back is not an error: the read returns true and reports nothing.
        EXPECT_TRUE(s.sink.errors.empty());
    }
}

// --- Clock and restart ---

class RecordingTimeDialog : public ops::CBaseDlgTime {
public:
    // Keeps every time that the page asks the dialog to show.
    void showDeviceTime(const ops::ClockFields& shown) override { this->shown.push_back(shown); }
    std::vector<ops::ClockFields> shown;
};

TEST_F(ServiceE2e, ClockWithZoneThree)
{
    start();
    // The zone is added for display and subtracted when setting, in hours.
    s.m_timeZone = 3;
    RecordingTimeDialog dlg;
    ASSERT_TRUE(ops::refreshTimePage(s, &dlg));
    ASSERT_EQ(dlg.shown.size(), 1u);
    EXPECT_EQ(dlg.shown[0].hour, 12); // device clock 09:00 plus three hours
    EXPECT_EQ(s.m_deviceTimeText.substr(0, 18), "15/03/2024  12:00:");
    // 20 characters fit "dd/mm/yyyy  hh:mm:ss": 10 + 2 + 8.
    EXPECT_EQ(s.m_pcTimeText.size(), 20u);

    // Setting 12:00 sends 09:00.
    ops::ClockFields shown{2024, 6, 1, 0, 0, 12};
    // setDeviceTime rewrites its argument to the value sent, 12 - 3 = 9 hours.
    ASSERT_TRUE(ops::setDeviceTime(s, shown));
    EXPECT_EQ(shown, (ops::ClockFields{2024, 6, 1, 0, 0, 9}));
    ASSERT_TRUE(ops::refreshTimePage(s, &dlg));
    EXPECT_EQ(s.m_deviceTimeText.substr(0, 18), "01/06/2024  12:00:");

    // A time before 2000 sets 2000-01-01 00:00:00 UTC.
    s.m_timeZone = 0;
    // Hour 23, minute 59, second 59 on 31/12/1999 is clamped up to the first moment of 2000.
    ops::ClockFields old{1999, 12, 31, 59, 59, 23};
    ASSERT_TRUE(ops::setDeviceTime(s, old));
    EXPECT_EQ(old, (ops::ClockFields{2000, 1, 1, 0, 0, 0}));
    ASSERT_TRUE(ops::refreshTimePage(s, &dlg));
    EXPECT_EQ(s.m_deviceTimeText.substr(0, 18), "01/01/2000  00:00:");
}

TEST_F(ServiceE2e, RestartAlwaysDisconnects)
{
    start();
    // Even a successful restart leaves the session disconnected, with "Перезапуск" as the last
    // status.
    EXPECT_TRUE(ops::restartDevice(s));
    EXPECT_FALSE(s.m_connected);
    EXPECT_EQ(s.sink.statuses.back(), "Перезапуск");

    // A restart the device fails, and one the device does not even answer.
    TearDown();
    // Restart command 2041 completes with failing status 2111.
    config.commands[2041] = sim::Completion{sim::Completion::Status, 2111, 0};
    start();
    EXPECT_FALSE(ops::restartDevice(s));
    EXPECT_FALSE(s.m_connected);

    TearDown();
    config = {};
    // The device never answers, so the user gets a link error box.
    options.faults.noAnswer = 1000000;
    start();
    EXPECT_FALSE(ops::restartDevice(s));
    EXPECT_EQ(s.prompts.messages.back(), (Message{"Ошибка связи", session::Icon::Error}));
    EXPECT_FALSE(s.m_connected);
}

} // namespace
