// Link management, identification and the link check on the in-memory driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "link/crc16.h"
#include "link/frame.h"
#include "link/memorydriver.h"
#include "session/neighbourcache.h"
#include "session/versionbanner.h"
#include "tests/support/testsession.h"
#include "zelom_version.h"

namespace {

using session::Icon;
using testsupport::CTestSession;
using testsupport::Message;

// Every test here talks to the in-memory driver: frames fed to it beforehand are the replies the
// session reads.
class Link : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        // The session uses the fed frames instead of a real port or socket. A non-empty address is
        // what lets the network open succeed here.
        s.setCustomDriver(&driver);
        s.m_address = "10.0.0.9";
    }

    lnk::CMemoryDriver driver;
    CTestSession s;
};

TEST_F(Link, OpenLinkEmptiesDeviceTextsAndOpensOnce)
{
    // Fills every per-device text first, so the test can show that a fresh open empties them.
    s.m_description = "old";
    s.m_serial = "old";
    s.m_deviceTimeText = "old";
    s.m_fileList.push_back({"x", "", "", "", ""});
    ASSERT_TRUE(s.OpenLink(true));
    EXPECT_TRUE(s.m_connected);
    EXPECT_TRUE(s.m_linkIsNetwork);
    EXPECT_EQ(s.m_description, "");
    EXPECT_EQ(s.m_serial, "");
    EXPECT_EQ(s.m_deviceTimeText, "");
    EXPECT_TRUE(s.m_fileList.empty());

    // A second `OpenLink` on an open link returns true without emptying anything or raising
    // OnBeforeOpenLink again.
    s.m_description = "kept";
    EXPECT_TRUE(s.OpenLink(true)); // already open: untouched
    EXPECT_EQ(s.m_description, "kept");
    EXPECT_EQ(s.count("OnBeforeOpenLink"), 1u);
}

TEST_F(Link, OpenFailuresShowTheirBoxOnlyWhenReporting)
{
    struct Case {
        int transport;
        const char* message;
    };
    // The serial and boot transports share the COM-port message; only the network transport has
    // its own.
    const Case cases[] = {
        {session::kTransportNetwork, "Ошибка сетевого соединения!"},
        {session::kTransportSerial, "Ошибка открытия COM-порта!"},
        {session::kTransportBoot, "Ошибка открытия COM-порта!"},
    };
    for (const auto& c : cases) {
        for (const bool report : {true, false}) {
            // `fresh` has no custom driver, so the empty address and the missing device path make
            // each open fail.
            CTestSession fresh; // the real transports: nothing to open
            fresh.m_transport = c.transport;
            fresh.m_address = "";
            fresh.m_serialPort = "/nonexistent/tty";
            fresh.m_bootPort = "";
            EXPECT_FALSE(fresh.OpenLink(report));
            EXPECT_FALSE(fresh.m_connected);
            // The network flag is set from the transport even when the open fails.
            EXPECT_EQ(fresh.m_linkIsNetwork, c.transport == session::kTransportNetwork);
            if (report)
                EXPECT_EQ(fresh.prompts.messages, (std::vector<Message>{{c.message, Icon::Error}})) << c.transport;
            else
                EXPECT_TRUE(fresh.prompts.messages.empty()) << c.transport;
            // A failed open leaves the controls enabled whether or not it reported.
            EXPECT_TRUE(fresh.controlsEnabled);
        }
    }
}

TEST_F(Link, EndOperationAndBootLink)
{
    ASSERT_TRUE(s.OpenLink(true));
    // `BeginOperation` disables the controls and `EndOperation` enables them again. The second
    // argument decides whether a success is announced.
    s.BeginOperation();
    EXPECT_FALSE(s.controlsEnabled);
    s.EndOperation(true, true);
    EXPECT_TRUE(s.m_connected);
    EXPECT_TRUE(s.controlsEnabled);
    EXPECT_EQ(s.prompts.messages, (std::vector<Message>{{"Успешно выполнено", Icon::Information}}));

    s.EndOperation(true, false);
    EXPECT_EQ(s.prompts.messages.size(), 1u);
    // After this failure there is one OnDisconnected, and the message list still holds only the
    // earlier success.
    s.EndOperation(false, true); // a failure closes the link and announces nothing
    EXPECT_FALSE(s.m_connected);
    EXPECT_EQ(s.count("OnDisconnected"), 1u);
    EXPECT_EQ(s.prompts.messages.size(), 1u);

    ASSERT_TRUE(s.OpenLink(true));
    // Choosing the boot link closes the open link. Switching back to serial while already closed
    // raises no second disconnect, so the count stays at 2: one from the failed operation, one
    // from here.
    s.ChooseBootLink(true);
    EXPECT_FALSE(s.m_connected);
    EXPECT_EQ(s.m_transport, session::kTransportBoot);
    s.ChooseBootLink(false);
    EXPECT_EQ(s.m_transport, session::kTransportSerial);
    EXPECT_EQ(s.count("OnDisconnected"), 2u);
}

TEST_F(Link, IdentifyReadsTheClockOfTheProgrammer)
{
    ASSERT_TRUE(s.OpenLink(true));
    // 0x0167 is 'g' with one coprocessor, and 10203 is version 1.2.3.
    driver.feedFrame('I', 0x0167, 10203);
    // 10:45:30 on 15 March 2024: seconds, minutes, hour, day; month and year - 1900.
    driver.feedFrame('t', 0, 30u | 45u << 8 | 10u << 16 | 15u << 24, 3 | 124 << 8);
    // The device clock says 10:45, but the text shows 13:45. That is the same three-hour shift
    // that `m_timeZone = 3` gives in the next test.
    EXPECT_EQ(s.Identify(), 'g');
    EXPECT_EQ(s.m_description, "Программатор  Ver. 1.2.3  [Сопроцессоров: 1]");
    EXPECT_EQ(s.m_deviceTimeText, "15/03/2024  13:45:30");
    EXPECT_EQ(s.m_programmerVersion, 10203u);
    // Expects the test clock to record exactly one pause of 100.
    EXPECT_EQ(s.clock.pauseCount(100), 1u);

    // A second identification on the same link replaces the text.
    s.m_skipTimeRead = true;
    driver.feedFrame('I', 0x0066, 20000);
    EXPECT_EQ(s.Identify(), 'f');
    EXPECT_EQ(s.m_description, "Загрузчик  Ver. 2.0.0");
    EXPECT_FALSE(s.m_programmerRunning);
    // The version is set to 0 because the loader letter 'f' does not count as a running
    // programmer.
    EXPECT_EQ(s.m_programmerVersion, 0u);

    driver.feedFrame('I', 0x0041, 1);
    // An unknown letter yields -1 but still counts as a running programmer. Once the fed frames
    // run out, identification also gives -1.
    EXPECT_EQ(s.Identify(), -1);
    EXPECT_TRUE(s.m_programmerRunning);
    EXPECT_EQ(s.Identify(), -1); // no reply at all
}

TEST_F(Link, DeviceTimeAcrossMidnightAndBadClock)
{
    ASSERT_TRUE(s.OpenLink(true));
    s.m_timeZone = 3;
    // 22:00 on 31 December 2023: month 12, year 123 + 1900. A three-hour shift carries the time
    // into 01:00 on 1 January 2024, across the day, month and year.
    driver.feedFrame('t', 0, 0u | 0u << 8 | 22u << 16 | 31u << 24, 12 | 123 << 8);
    ASSERT_TRUE(s.ReadDeviceTime());
    EXPECT_EQ(s.m_deviceTimeText, "01/01/2024  01:00:00");

    s.m_timeZone = -1;
    // A failed read empties the time text instead of keeping the earlier one.
    driver.feedFrame('t', 0, 60u, 1 | 124 << 8); // 60 seconds fails the range check
    EXPECT_FALSE(s.ReadDeviceTime());
    EXPECT_EQ(s.m_deviceTimeText, "");
}

TEST_F(Link, CheckLinkReopensOrGivesUp)
{
    ASSERT_TRUE(s.OpenLink(true));
    // With an identification reply waiting, the check passes without touching the link.
    driver.feedFrame('I', 0x0067, 1);
    EXPECT_TRUE(s.CheckLink());
    EXPECT_EQ(s.count("OnDisconnected"), 0u);

    // No answer: closed, reopened, not identified again.
    EXPECT_TRUE(s.CheckLink());
    EXPECT_TRUE(s.m_connected);
    EXPECT_EQ(s.count("OnDisconnected"), 1u);
    EXPECT_EQ(s.count("OnBeforeOpenLink"), 2u);
    EXPECT_TRUE(s.prompts.messages.empty());

    // Reopening fails too.
    s.beforeOpenLink = [](CTestSession& self) { self.m_address = ""; };
    EXPECT_FALSE(s.CheckLink());
    EXPECT_FALSE(s.m_connected);
    // The open failure and the link failure each show their own box, in that order. The operation
    // then ends once as failed and not announced.
    const std::vector<Message> shown = {{"Ошибка сетевого соединения!", Icon::Error}, {"Ошибка связи", Icon::Error}};
    EXPECT_EQ(s.prompts.messages, shown);
    EXPECT_EQ(s.count("EndOperation(false,false)"), 1u);
}

// A download reply as the device sends it: F header, then one D block.
void feedDownload(lnk::CMemoryDriver& driver, std::uint16_t replyCode, const std::vector<std::uint8_t>& data)
{
    // The header carries the reply code and the data length. The block repeats the length with a
    // CRC-16 of the data, and then the raw bytes follow.
    driver.feedFrame('F', replyCode, static_cast<std::uint32_t>(data.size()));
    driver.feedFrame('D', 0, static_cast<std::uint32_t>(data.size()), lnk::crc16(data.data(), data.size()));
    driver.feed(data);
}

TEST_F(Link, PassportLongerThanItsRecordFails)
{
    ASSERT_TRUE(s.OpenLink(true));
    std::vector<std::uint8_t> passport(185, 0);
    passport[17] = 'A';
    feedDownload(driver, 1000, passport);
    // A 185-byte record is the longest layout, and the 'A' at byte 17 becomes the serial.
    ASSERT_TRUE(s.DetectModel());
    EXPECT_EQ(s.m_serial, "A");
    EXPECT_EQ(s.count("OnIdentified"), 1u);

    // One byte more than 185 makes detection fail, empties the serial and raises no further
    // OnIdentified.
    passport.push_back(0);
    feedDownload(driver, 1000, passport);
    EXPECT_FALSE(s.DetectModel());
    EXPECT_EQ(s.m_serial, "");
    EXPECT_EQ(s.count("OnIdentified"), 1u);
}

TEST(VersionBanner, CarriesTheBuildVersion)
{
    char expected[64];
    // The expected version text is built from the same build macros the banner uses.
    std::snprintf(expected, sizeof expected, "Ver. %d.%d.%d", ZELOM_VERSION_MAJOR, ZELOM_VERSION_MINOR,
                  ZELOM_VERSION_PATCH);
    const std::string banner = session::versionBanner("Quillon");
    EXPECT_EQ(banner.rfind("Quillon ", 0), 0u);
    EXPECT_NE(banner.find(std::string("  ") + expected), std::string::npos);
    // "beta" appears exactly when the tweak number is non-zero.
    EXPECT_EQ(banner.find("beta") != std::string::npos, ZELOM_VERSION_TWEAK != 0);
}

TEST(NeighbourCache, FlushIsQuietForAnyAddress)
{
    // Not a plain address, or an address the table does not hold: nothing is deleted.
    for (const char* address : {"", "10.0.0.5:8080", "not an address", "127.0.0.1", "203.0.113.77"})
        EXPECT_FALSE(session::flushNeighbour(address)) << address;
}

} // namespace
