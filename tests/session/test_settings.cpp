/*
 * Checks how the session reads its XML settings file and the start-up arguments. Each test writes
 * its XML into a temporary folder of its own, loads it with `LoadSettings` or `LoadStartup`, and
 * checks the fields, events and messages that result. The root element may have any name.
 * Unreadable files leave the defaults with no message. Image paths come in sets per model:
 * `GetPath` reads the set chosen by `m_modelIndex` and `SetPath` changes only some kinds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ops/imagekind.h"
#include "tests/support/testsession.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CTestSession;

// Each test gets a folder named after the process id and the test name, so runs in parallel do not
// share files. TearDown removes the folder.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("zelom-settings-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The trailing '/' matches how the session stores `m_settingsFolder`.
    std::string folder() const { return m_dir.string() + "/"; }

    // `Ravelin.xml` is the file `LoadStartup` looks for in a folder. Any other name is only
    // reached through an argument.
    std::string write(const std::string& body, const std::string& name = "Ravelin.xml")
    {
        const std::string path = folder() + name;
        std::ofstream(path, std::ios::binary) << body;
        return path;
    }

    bool load(const std::string& body) { return s.LoadSettings(write(body), folder()); }

    CTestSession s;
    fs::path m_dir;
};

// Holds every element once. DefaultSpeed is hexadecimal: 0x01C200 is 115200. The calibr value "7x"
// still counts as set, while rtccalibr "0" clears its flag.
const char* const kFull = R"(<?xml version="1.0" encoding="utf-8"?>
<Settings>
  <DefaultAddr>10.1.2.3:8080</DefaultAddr>
  <BootCOM>/dev/ttyUSB1</BootCOM>
  <BootSpeed>115200</BootSpeed>
  <DefaultCOM>/dev/ttyUSB0</DefaultCOM>
  <DefaultSpeed>0x01C200</DefaultSpeed>
  <DisableHardware>1</DisableHardware>
  <DisableRead time="1" calibr="7x" rtccalibr="0"/>
  <WriterConfig>
    <Port>8081</Port>
    <Address>192.168.0.1</Address>
    <Mask>255.255.255.0</Mask>
    <Gateway>192.168.0.254</Gateway>
  </WriterConfig>
  <DiagConfig>
    <Address>10.0.0.2</Address>
    <Mask>255.0.0.0</Mask>
    <Gateway>10.0.0.1</Gateway>
  </DiagConfig>
</Settings>
)";

TEST_F(Settings, EveryElementApplied)
{
    ASSERT_TRUE(load(kFull));
    EXPECT_EQ(s.m_address, "10.1.2.3:8080");
    EXPECT_EQ(s.m_bootPort, "/dev/ttyUSB1");
    EXPECT_EQ(s.m_bootSpeed, 115200u);
    EXPECT_EQ(s.m_serialPort, "/dev/ttyUSB0");
    EXPECT_EQ(s.m_serialSpeed, 115200u);
    EXPECT_TRUE(s.m_hardwareCheckOff);
    EXPECT_TRUE(s.m_skipTimeRead);
    EXPECT_TRUE(s.m_skipCalibrationRead);
    EXPECT_FALSE(s.m_skipClockCalibrationRead);
    EXPECT_EQ(s.m_writerPort, 8081);
    EXPECT_EQ(s.m_writerAddress, 0xC0A80001u);
    EXPECT_EQ(s.m_writerMask, 0xFFFFFF00u);
    EXPECT_EQ(s.m_writerGateway, 0xC0A800FEu);
    EXPECT_EQ(s.m_diagAddress, 0x0A000002u);
    EXPECT_EQ(s.m_diagMask, 0xFF000000u);
    EXPECT_EQ(s.m_diagGateway, 0x0A000001u);
    EXPECT_EQ(s.m_settingsFolder, folder());
    EXPECT_EQ(s.matchTextForWrite(), "~~~~~");
    // The serial port event comes before the loaded event, and nothing else is raised.
    const std::vector<std::string> events = {"OnSetSerialPort(/dev/ttyUSB0,115200)", "OnSettingsLoaded"};
    EXPECT_EQ(s.events, events);
}

TEST_F(Settings, UnreadableFilesKeepDefaultsSilently)
{
    // Each body is malformed or empty; a fresh session per body shows that nothing leaks from one
    // load to the next.
    const char* const bodies[] = {
        "<Settings><DefaultAddr>1.2.3.4</DefaultAddr>",          // unclosed
        "<Settings><DefaultAddr>1.2.3.4</Other></Settings>",   // mismatched
        "",                                                     // empty
        "plain text without tags",
    };
    for (const char* body : bodies) {
        CTestSession fresh;
        EXPECT_FALSE(fresh.LoadSettings(write(body), folder())) << body;
        // These are the defaults a session starts with: no address, /dev/ttyS0 at 57600, boot at
        // 230400, network transport.
        EXPECT_EQ(fresh.m_address, "");
        EXPECT_EQ(fresh.m_serialPort, "/dev/ttyS0");
        EXPECT_EQ(fresh.m_serialSpeed, 57600u);
        EXPECT_EQ(fresh.m_bootSpeed, 230400u);
        EXPECT_EQ(fresh.m_transport, session::kTransportNetwork);
        EXPECT_TRUE(fresh.events.empty());
        EXPECT_TRUE(fresh.prompts.messages.empty());
    }
    // A missing path and a folder also fail, without any message.
    EXPECT_FALSE(s.LoadSettings(folder() + "missing.xml", folder()));
    EXPECT_FALSE(s.LoadSettings(folder(), folder())); // a folder, not a file
    EXPECT_TRUE(s.prompts.messages.empty());
}

TEST_F(Settings, SpeedsAndFlagsEdgeCases)
{
    struct Case {
        const char* what;
        const char* body;
        std::uint32_t serialSpeed;
        std::uint32_t bootSpeed;
        bool hardwareOff;
        bool skipClockCalibration;
    };
    // The serial speed starts at 57600, the boot speed at 230400 and the clock calibration skip at
    // true. A BootCOM alone sets the boot speed to 57600, and a BootSpeed alone is ignored. "0x5"
    // does not parse in either field, while "0x10" does. Leading digits are taken from "9600baud",
    // -5 ends up as 0, and an rtccalibr that is empty keeps the flag while text clears it.
    const Case cases[] = {
        {"BootCOM without BootSpeed", "<BootCOM>b</BootCOM>", 57600, 57600, false, true},
        {"BootSpeed without BootCOM is not read", "<BootSpeed>9600</BootSpeed>", 57600, 230400, false, true},
        {"BootSpeed that does not parse", "<BootCOM>b</BootCOM><BootSpeed>0x5</BootSpeed>", 57600, 57600, false, true},
        {"DefaultCOM without DefaultSpeed", "<DefaultCOM>p</DefaultCOM>", 57600, 230400, false, true},
        {"DefaultSpeed that does not parse", "<DefaultCOM>p</DefaultCOM><DefaultSpeed>0xZZ</DefaultSpeed>", 57600,
         230400, false, true},
        {"decimal speed with junk", "<DefaultCOM>p</DefaultCOM><DefaultSpeed>9600baud</DefaultSpeed>", 9600, 230400,
         false, true},
        {"negative speed", "<DefaultCOM>p</DefaultCOM><DefaultSpeed>-5</DefaultSpeed>", 0, 230400, false, true},
        {"DisableHardware 0", "<DisableHardware>0</DisableHardware>", 57600, 230400, false, true},
        {"DisableHardware that does not parse", "<DisableHardware>0x5</DisableHardware>", 57600, 230400, false, true},
        {"DisableHardware hexadecimal", "<DisableHardware>0x10</DisableHardware>", 57600, 230400, true, true},
        {"empty rtccalibr keeps the default", "<DisableRead rtccalibr=\"\"/>", 57600, 230400, false, true},
        {"rtccalibr 0", "<DisableRead rtccalibr=\"0\"/>", 57600, 230400, false, false},
        {"rtccalibr text reads as 0", "<DisableRead rtccalibr=\"yes\"/>", 57600, 230400, false, false},
    };
    for (const auto& c : cases) {
        CTestSession fresh;
        // `<S>` shows that the root element's name is not checked.
        ASSERT_TRUE(fresh.LoadSettings(write(std::string("<S>") + c.body + "</S>"), folder())) << c.what;
        EXPECT_EQ(fresh.m_serialSpeed, c.serialSpeed) << c.what;
        EXPECT_EQ(fresh.m_bootSpeed, c.bootSpeed) << c.what;
        EXPECT_EQ(fresh.m_hardwareCheckOff, c.hardwareOff) << c.what;
        EXPECT_EQ(fresh.m_skipClockCalibrationRead, c.skipClockCalibration) << c.what;
    }
}

TEST_F(Settings, NetworkParametersEdgeCases)
{
    // The port is set to 1234 first, so the test can show whether loading overwrites it.
    s.m_writerPort = 1234;
    ASSERT_TRUE(load("<S><WriterConfig><Port>70000</Port><Address>256.1.1.1</Address>"
                     "<Gateway>1..2.3</Gateway></WriterConfig><DiagConfig/></S>"));
    // 70000 keeps its low 16 bits, which is 4464.
    EXPECT_EQ(s.m_writerPort, static_cast<std::uint16_t>(70000));
    EXPECT_EQ(s.m_writerAddress, 0u); // what the parser leaves after the first part fails
    EXPECT_EQ(s.m_writerMask, 0u);    // absent: untouched
    // The empty part in "1..2.3" reads as 0, giving 0x01000203.
    EXPECT_EQ(s.m_writerGateway, 0x01000203u);

    s.m_writerPort = 1234;
    // A Port that does not parse resets the port to 80 instead of keeping 1234.
    ASSERT_TRUE(load("<S><WriterConfig><Port>0x5</Port></WriterConfig></S>"));
    EXPECT_EQ(s.m_writerPort, 80); // reset to 80 before a Port that does not parse
}

TEST_F(Settings, AbsurdValuesDoNotCrash)
{
    // 100000 digits overflow every numeric field and make very long paths.
    const std::string huge(100000, '9');
    ASSERT_TRUE(load("<S><DefaultAddr>" + huge + "</DefaultAddr><DefaultCOM>" + huge + "</DefaultCOM><DefaultSpeed>" +
                     huge + "</DefaultSpeed><BootCOM/><BootSpeed>-99999999999</BootSpeed><WriterConfig><Port>-1</Port>"
                     "<Address>" + huge + "</Address></WriterConfig><Config><Writer>" + huge + "</Writer></Config></S>"));
    EXPECT_EQ(s.m_address, huge);
    // -1 as a port keeps its low 16 bits, 0xFFFF, and an empty BootCOM element clears the boot
    // port.
    EXPECT_EQ(s.m_writerPort, 0xFFFF);
    EXPECT_EQ(s.m_bootPort, "");
}

TEST_F(Settings, TextsBecomeUtf8FromEitherEncoding)
{
    // The same Cyrillic folder name once in UTF-8, once in Windows-1251.
    ASSERT_TRUE(load("<?xml version=\"1.0\" encoding=\"utf-8\"?><S><Config><Main>/прошивки/main.ldr</Main></Config></S>"));
    EXPECT_EQ(s.GetPath(ops::kMain), "/прошивки/main.ldr");
    ASSERT_TRUE(load("<?xml version=\"1.0\" encoding=\"windows-1251\"?><S><Config><Main>/\xEF\xF0\xEE\xF8\xE8\xE2\xEA\xE8"
                     "/main.ldr</Main></Config></S>"));
    EXPECT_EQ(s.GetPath(ops::kMain), "/прошивки/main.ldr");
}

TEST_F(Settings, PathSets)
{
    // The base set has a backslash path, a bare name, an absolute path and an empty entry.
    // Config_36 adds a second set with a SmallWriter of its own.
    ASSERT_TRUE(load(R"(<S>
      <Config>
        <Writer>fw\writer.ldr</Writer>
        <Main>main.ldr</Main>
        <Diagnostic>/abs/diag.ldr</Diagnostic>
        <Calibration></Calibration>
      </Config>
      <Config_36><Main>m36.ldr</Main><SmallWriter>small.ldr</SmallWriter></Config_36>
    </S>)"));
    // The backslash becomes '/' and the path gets no folder prefix, while the bare "main.ldr" is
    // prefixed with the settings folder.
    EXPECT_EQ(s.GetPath(ops::kWriter), "fw/writer.ldr");
    EXPECT_EQ(s.GetPath(ops::kMain), folder() + "main.ldr");
    EXPECT_EQ(s.GetPath(ops::kDiagnostic), "/abs/diag.ldr");
    // Without a SmallWriter, the base set falls back to its Writer; Config_36 has its own.
    EXPECT_EQ(s.GetPath(ops::kSmallWriter), "fw/writer.ldr"); // falls back to Writer
    // An empty entry and an unknown kind both give an empty path.
    EXPECT_EQ(s.GetPath(ops::kCoproc), "");
    EXPECT_EQ(s.GetPath(12345), "");

    // Set 0 comes from Config and set 2 from Config_36. Sets 1 and 3 have no element, so they are
    // not configured.
    EXPECT_TRUE(s.m_pathSets[0].configured());
    EXPECT_FALSE(s.m_pathSets[1].configured()); // no Config_34
    EXPECT_TRUE(s.m_pathSets[2].configured());
    EXPECT_FALSE(s.m_pathSets[3].configured());
    EXPECT_EQ(s.m_pathSets[2].path(ops::kMain), folder() + "m36.ldr");
    EXPECT_EQ(s.m_pathSets[2].path(ops::kSmallWriter), folder() + "small.ldr");

    // Only the kinds the user may choose change during a run.
    s.SetPath(ops::kMain, "/tmp/new.ldr");
    s.SetPath(ops::kDiagnostic, "/tmp/ignored.ldr");
    s.SetPath(ops::kCalibration, "/tmp/cal.bin");
    EXPECT_EQ(s.GetPath(ops::kMain), "/tmp/new.ldr");
    EXPECT_EQ(s.GetPath(ops::kDiagnostic), "/abs/diag.ldr");
    EXPECT_EQ(s.GetPath(ops::kCalibration), "/tmp/cal.bin");
    // Switching to set 2 shows its own Main and not the path set above, so `SetPath` changed only
    // set 0.
    s.m_modelIndex = 2;
    EXPECT_EQ(s.GetPath(ops::kMain), folder() + "m36.ldr");
}

TEST_F(Settings, StartupChoosesSettingsFileOrBatch)
{
    write("<S><DefaultAddr>1.1.1.1</DefaultAddr></S>");
    write("<S><DefaultAddr>2.2.2.2</DefaultAddr></S>", "other.xml");

    CTestSession byFolder;
    // One argument, the program name, makes the session read `Ravelin.xml` from the given folder.
    EXPECT_TRUE(byFolder.LoadStartup(m_dir.string(), {"quillon"})); // trailing "/" added
    EXPECT_EQ(byFolder.m_address, "1.1.1.1");
    EXPECT_EQ(byFolder.m_settingsFolder, folder());

    CTestSession byArgument;
    // A second argument names the file to read, yet the settings folder is still the first
    // parameter with '/' added.
    EXPECT_TRUE(byArgument.LoadStartup("/nowhere", {"quillon", folder() + "other.xml"}));
    EXPECT_EQ(byArgument.m_address, "2.2.2.2");
    EXPECT_EQ(byArgument.m_settingsFolder, "/nowhere/");

    CTestSession noFile;
    // No arguments and no file in /nowhere: loading fails with no message.
    EXPECT_FALSE(noFile.LoadStartup("/nowhere", {}));
    EXPECT_TRUE(noFile.prompts.messages.empty());

    // Two or more arguments are a batch job; the settings file is not read.
    CTestSession batch;
    EXPECT_FALSE(batch.LoadStartup(m_dir.string(), {"quillon", "-a1.2.3.4", "-wq"}));
    EXPECT_EQ(batch.m_address, "");
    ASSERT_EQ(batch.prompts.messages.size(), 1u);
    // The error text must start with this line; what follows it is not checked.
    EXPECT_EQ(batch.prompts.messages[0].text.rfind("Ошибка в командной строке!\r\n", 0), 0u);
    EXPECT_EQ(batch.prompts.messages[0].icon, session::Icon::Error);
}

} // namespace
