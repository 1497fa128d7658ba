// ConnectAndIdentify against zelom-sim, over TCP on 127.0.0.1 and over a
// pseudo-terminal with real termios, each ending with the session's fields
// and file list as the window would show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "ops/imagekind.h"
#include "tests/support/simdevice.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CTestSession;

using testsupport::SimDeviceSetup;
using testsupport::Via;

class ConnectE2e : public ::testing::TestWithParam<Via> {
protected:
    // Fixes the process time zone to UTC before any test runs, so converting the device clock to
    // text depends only on the device's own zone; the expected time strings below assume this.
    static void SetUpTestSuite()
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }

    // Builds the simulated device for session s over this run's transport. A failed ASSERT here
    // ends only this helper, so the calling test goes on and its ConnectAndIdentify then fails
    // too.
    void start(const SimDeviceSetup& d)
    {
        m_device = std::make_unique<testsupport::SimDevice>(s, d, GetParam());
        ASSERT_TRUE(m_device->started()) << m_device->error();
    }

    // Runs after every test, including those whose connect failed, so no link is left open for the
    // next test.
    void TearDown() override { s.CloseLink(); }

    // Declared before m_device, so it is destroyed after it: the device is torn down while the
    // session still exists.
    CTestSession s;
    std::unique_ptr<testsupport::SimDevice> m_device;
};

TEST_P(ConnectE2e, NormalDevice)
{
    start(testsupport::typicalDevice());
    // With set 1 configured the model resolves to index 1 below; the next test leaves its set
    // unconfigured and gets index 0.
    s.m_pathSets[1].setConfigured(true); // the settings file has Config_34

    // On failure the session's collected message texts are printed, so the reason for a refused
    // connect shows in the test output.
    ASSERT_TRUE(s.ConnectAndIdentify(true)) << ::testing::PrintToString(s.messageTexts());
    EXPECT_TRUE(s.m_connected);
    // The link counts as a network link only for the TCP run; the pseudo-terminal run must report
    // false.
    EXPECT_EQ(s.m_linkIsNetwork, GetParam() == Via::Tcp);
    EXPECT_EQ(s.m_kind, 'g');
    EXPECT_TRUE(s.m_programmerRunning);
    EXPECT_EQ(s.m_coprocessors, 2u);
    // The version packs two decimal digits per part, 1·10000 + 2·100 + 3 = 10203, which the
    // description shows as "Ver. 1.2.3".
    EXPECT_EQ(s.m_programmerVersion, 10203u);
    EXPECT_EQ(s.m_description, "Программатор  Ver. 1.2.3  [Сопроцессоров: 2]");
    EXPECT_EQ(s.m_deviceTimeText, "15/03/2024  13:45:30"); // device clock plus the zone of 3 hours
    EXPECT_EQ(s.m_mac, "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(s.m_serial, "ZL-000042");
    EXPECT_EQ(s.m_serialExtra, "ДОП-1");
    EXPECT_EQ(s.m_modelText, "ZELOM334i R2");
    EXPECT_EQ(s.m_matchText, "ZELOM:ZELOM334i R2");
    EXPECT_EQ(s.m_modelNumber, "334");
    EXPECT_EQ(s.m_modelIndex, 1);

    // Twelve rows in table order; the default-constructed rows are the blank lines between groups,
    // and rows with only a name have every other field empty.
    const std::vector<session::FileRow> rows = {
        {"Загрузчик [ЗАЩИТА]", "4096", "0x1234", "1.0", "01.01.2024 10:00:00 ab:"},
        {},
        {"Программатор", "65536", "0xABCD", "2.1.0", "02.02.2024"},
        {"Сопроц. Программатор", "", "", "", ""},
        {},
        {"Диагностика", "", "", "", ""},
        {},
        {"Программа", "300000", "0x00FF", "5.4.3", "03.03.2024"},
        {"Сопроц. Программа", "", "", "", ""},
        {},
        {"Заводская конфиг.", "", "", "", ""},
        {"Образ диска", "", "", "", ""},
    };
    EXPECT_EQ(s.m_fileList, rows);
    // Order matters: the link is opened only after BeginOperation, and the refresh comes after
    // identification.
    const std::vector<std::string> events = {"BeginOperation", "OnBeforeOpenLink", "OnIdentified", "OnRefresh"};
    EXPECT_EQ(s.events, events); // the caller ends the operation
    EXPECT_TRUE(s.prompts.messages.empty());
    EXPECT_TRUE(s.sink.errors.empty());
}

TEST_P(ConnectE2e, AnswersOnlyTheThirdIdentification)
{
    SimDeviceSetup d = testsupport::typicalDevice();
    // The first two identification queries go unanswered, so the session has to retry before the
    // third is answered.
    d.faults.noAnswer = 2;
    d.profile.table = sim::ControllerProfile::Table::Extended;
    d.profile.slotCount = 11;
    d.profile.slots[10] = {true, false, 7, 0x0007, "ext", "2024"};
    d.profile.passportLength = 185;
    d.profile.modelText = "ZELOM:ZELOM36 bis"; // Config_36 not configured: general paths
    start(d);

    ASSERT_TRUE(s.ConnectAndIdentify(true)) << ::testing::PrintToString(s.messageTexts());
    EXPECT_EQ(s.m_kind, 'g');
    EXPECT_EQ(s.m_modelNumber, "336");
    EXPECT_EQ(s.m_modelIndex, 0);
    // Two unanswered tries plus the answered one give three identification captions.
    EXPECT_EQ(std::count(s.sink.captions.begin(), s.sink.captions.end(), "Чтение идентификатора"), 3);
    // The extended table with 11 slots yields 15 rows, against 12 for the typical device.
    ASSERT_EQ(s.m_fileList.size(), 15u);
    EXPECT_EQ(s.m_fileList[10], (session::FileRow{"Программа, доп.", "7", "0x0007", "ext", "2024"}));
    EXPECT_TRUE(s.prompts.messages.empty());
}

TEST_P(ConnectE2e, LoaderTakesTheProgrammerThenIdentifiesAgain)
{
    // The process id in the name keeps parallel test processes from writing the same file.
    const fs::path programmer = fs::temp_directory_path() / ("zelom-writer-" + std::to_string(::getpid()) + ".ldr");
    const std::string image(3000, '\x5A');
    // The temporary stream is closed at the end of this statement, so the image is fully on disk
    // before the device starts.
    std::ofstream(programmer, std::ios::binary) << image;

    SimDeviceSetup d = testsupport::typicalDevice();
    d.config.kindLetter = 'f';
    d.config.version = 10000;
    d.profile.programmerVersion = 20304;
    d.profile.restartMs = 300; // silent while it starts the programmer
    d.profile.passportLength = 122;
    d.profile.address = 1;
    d.profile.type = 2;
    d.profile.peripheral = 3;
    start(d);
    // Set after start, but before ConnectAndIdentify; this is the image the session uploads when
    // the device reports the 'f' kind.
    s.m_pathSets[0].assign(ops::kWriter, programmer.string());

    ASSERT_TRUE(s.ConnectAndIdentify(true)) << ::testing::PrintToString(s.messageTexts());
    // The device is stopped before its upload record is read.
    m_device->stop();
    fs::remove(programmer);

    const auto* sent = m_device->server().device().upload(1004);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->data, image);
    EXPECT_EQ(sent->extra, 0); // no match check for the programmer loaded into memory
    EXPECT_EQ(s.m_kind, 'g');
    EXPECT_EQ(s.m_description, "Программатор  Ver. 2.3.4  [Сопроцессоров: 2]");
    // With this passport length the model text is built from address, type and peripheral, each as
    // two hex digits: address 1 gives "Addr=0x01".
    EXPECT_EQ(s.m_modelText, "Addr=0x01 Type=0x02  Peref=0x03");
    EXPECT_EQ(s.m_matchText, "");
    EXPECT_EQ(s.m_fileList.size(), 12u);
    EXPECT_EQ(s.clock.pauseCount(5000), 1u); // the device's time to start the programmer
    EXPECT_EQ(s.count("OnDisconnected"), 1u); // reconnected once the programmer runs
    EXPECT_TRUE(s.prompts.messages.empty());
}

TEST_P(ConnectE2e, DeviceThatNeverAnswers)
{
    SimDeviceSetup d = testsupport::typicalDevice();
    // A count far above any retry limit, so every identification attempt goes unanswered.
    d.faults.noAnswer = 1000000;
    start(d);

    EXPECT_FALSE(s.ConnectAndIdentify(true));
    EXPECT_FALSE(s.m_connected);
    // -1 means no kind was ever identified.
    EXPECT_EQ(s.m_kind, -1);
    EXPECT_TRUE(s.m_fileList.empty());
    ASSERT_EQ(s.prompts.messages.size(), 1u);
    EXPECT_EQ(s.prompts.messages[0], (testsupport::Message{"Нет ответа от устройства!", session::Icon::Error}));
    EXPECT_EQ(s.count("EndOperation(false,false)"), 1u);
    EXPECT_TRUE(s.controlsEnabled);
    EXPECT_EQ(s.count("OnDisconnected"), 1u);
    // Five identification captions: the session makes five attempts before it gives up.
    EXPECT_EQ(std::count(s.sink.captions.begin(), s.sink.captions.end(), "Чтение идентификатора"), 5);
}

} // namespace

namespace testsupport {
// Declared in the namespace of Via so that googletest finds it by argument-dependent lookup and
// prints the parameter by name in failure messages.
void PrintTo(Via via, std::ostream* out)
{
    *out << (via == Via::Tcp ? "TCP" : "pseudo-terminal");
}
} // namespace testsupport

namespace {

// The name generator makes the test names end in /Tcp and /Pty instead of parameter indices.
INSTANTIATE_TEST_SUITE_P(Transports, ConnectE2e, ::testing::Values(Via::Tcp, Via::Pty),
                         [](const auto& info) { return info.param == Via::Tcp ? "Tcp" : "Pty"; });

} // namespace
