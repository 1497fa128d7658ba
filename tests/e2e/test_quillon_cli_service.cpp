// The service commands of quillon-cli (log, serial-flash, netparams, time, restart) run
// as a user runs them, against an in-test simulator on 127.0.0.1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim/controller.h"
#include "sim/server.h"
#include "tests/e2e/clirun.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CliRun;
using testsupport::runCli;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class QuillonCliService : public ::testing::Test {
protected:
    // "UTC0" fixes the process zone, so the printed and set times depend only on --zone.
    static void SetUpTestSuite()
    {
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }

    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("zelom-cli-service-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        // The tests below read this clock as 09:00 on 15/03/2024; with --zone 3 it shows as 12:00.
        m_config.clock = lnk::DateTimeFields{2024, 3, 15, 0, 0, 9};
    }

    void TearDown() override
    {
        if (m_server)
            m_server->stop();
        fs::remove_all(m_dir);
    }

    void startDevice()
    {
        // The server copies m_config at construction, so a test must change m_config before it
        // calls startDevice.
        m_server = std::make_unique<sim::Server>(m_config);
        sim::installControllerHandlers(m_server->device(), sim::ControllerProfile{});
        std::string error;
        ASSERT_TRUE(m_server->start(error)) << error;
    }

    CliRun run(const std::string& command, std::vector<std::string> args)
    {
        // The command and the device address go first, and the test's own arguments follow.
        args.insert(args.begin(), {command, "127.0.0.1:" + std::to_string(m_server->port())});
        return runCli(args);
    }

    fs::path file(const std::string& name, const std::string& bytes)
    {
        const fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    fs::path m_dir;
    sim::DeviceConfig m_config;
    std::unique_ptr<sim::Server> m_server;
};

TEST_F(QuillonCliService, HelpListsTheCommands)
{
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* command : {"  log <device>", "  serial-flash <device>", "  netparams <device>",
                                "  time <device>", "  restart <device>"})
        EXPECT_TRUE(contains(help.out, command)) << command;
}

TEST_F(QuillonCliService, LogPrintedOrSaved)
{
    // Ten coprocessors make -c 9 valid and -c 11 out of range.
    m_config.coprocessors = 10;
    startDevice();
    const CliRun main = run("log", {});
    EXPECT_EQ(main.exitCode, 0) << main.err;
    // rfind with position 0 returns 0 only when the text begins with the given prefix.
    EXPECT_EQ(main.out.rfind("CurrTime 15/03/2024 09:00:0", 0), 0u) << main.out;
    EXPECT_TRUE(contains(main.out, ".123\n\n15/03/2024 08:54:0")) << main.out;
    EXPECT_TRUE(contains(main.out, ".123  Система         main         - Запуск системы -  0  A000\n")) << main.out;
    // Printed output has bare newlines, while the saved file below uses \r\n.
    EXPECT_FALSE(contains(main.out, "\r"));
    EXPECT_TRUE(contains(main.err, "Чтение системного лога")) << main.err;

    // The ninth coprocessor of ten is asked for as number 1. Options may come before the
    // device: their values are not taken for it.
    const fs::path saved = m_dir / "cop9.txt";
    // Options with values come before the device here; "9" and the output path must not be taken
    // as the device.
    const CliRun cop = runCli({"log", "-c", "9", "-o", saved.string(), "127.0.0.1:" + std::to_string(m_server->port())});
    EXPECT_EQ(cop.exitCode, 0) << cop.err;
    // With -o the log goes only to the file, and stdout stays empty.
    EXPECT_TRUE(cop.out.empty());
    const std::string text = readFile(saved);
    EXPECT_EQ(text.rfind("CurrTime 15/03/2024 ", 0), 0u);
    EXPECT_TRUE(contains(text, "\r\n\r\n"));
    EXPECT_TRUE(contains(text, "cop1 ")) << text;

    // 11 is above the device's ten coprocessors and "zero" is not a number; both are command-line
    // errors with exit 2.
    EXPECT_EQ(run("log", {"-c", "11"}).exitCode, 2);
    EXPECT_EQ(run("log", {"-c", "zero"}).exitCode, 2);
}

TEST_F(QuillonCliService, EmptyCoprocessorLog)
{
    m_config.coprocessors = 2;
    // An empty log for coprocessor 2, the one asked for below: the CLI reports no data on stderr
    // and still exits with 0.
    m_config.services.logs[2].kind = sim::LogSetup::Empty;
    startDevice();
    const CliRun empty = run("log", {"--coprocessor", "2"});
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_TRUE(contains(empty.err, "Нет данных")) << empty.err;
    EXPECT_TRUE(empty.out.empty());
}

TEST_F(QuillonCliService, SerialFlashFiles)
{
    startDevice();
    const CliRun list = run("serial-flash", {"list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // The list shows a length of 90 for the configuration file; the read below saves 90 - 1 = 89
    // bytes.
    EXPECT_TRUE(contains(list.out, "Конфигурация    0x1000    90      ")) << list.out;
    EXPECT_TRUE(contains(list.out, "SSL сертификат  - NONE -")) << list.out;

    const fs::path saved = m_dir / "config.xml";
    EXPECT_EQ(run("serial-flash", {"read", "config.xml", saved.string()}).exitCode, 0);
    EXPECT_EQ(readFile(saved).size(), 89u); // without the device's final NUL

    // Without a terminal the question is answered No and nothing is sent; --yes answers Yes.
    const fs::path cert = file("my.cert", "CERT");
    const CliRun no = run("serial-flash", {"write", "ssl.cert", cert.string()});
    EXPECT_EQ(no.exitCode, 1);
    EXPECT_TRUE(contains(no.err, "Передать файл SSL сертификата в последовательную FLASH?\n    -> Нет")) << no.err;
    // "4" selects the same SSL certificate entry by number, as the list row printed afterwards
    // shows.
    const CliRun yes = run("serial-flash", {"write", "4", cert.string(), "--yes"});
    EXPECT_EQ(yes.exitCode, 0) << yes.err;
    EXPECT_TRUE(contains(yes.out, "SSL сертификат  0x")) << yes.out;

    const CliRun del = run("serial-flash", {"delete", "item.UID", "--yes"});
    EXPECT_EQ(del.exitCode, 0) << del.err;
    EXPECT_TRUE(contains(del.out, "item UID        - NONE -")) << del.out;

    // A missing local file fails with exit 1 and a message naming the path, not with a
    // command-line error.
    const CliRun missing = run("serial-flash", {"write", "config.xml", (m_dir / "none.xml").string(), "--yes"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(contains(missing.err, "Нет файла " + (m_dir / "none.xml").string())) << missing.err;

    // Writing to item.UID, reading an unknown name and an unknown subcommand are all command-line
    // errors with exit 2.
    EXPECT_EQ(run("serial-flash", {"write", "item.UID", cert.string()}).exitCode, 2);
    EXPECT_EQ(run("serial-flash", {"read", "nothing.txt"}).exitCode, 2);
    EXPECT_EQ(run("serial-flash", {"format"}).exitCode, 2);

    // Stopped before the upload records are read; only the --yes write produced an upload under
    // 2221, and none is recorded under 2217.
    m_server->stop();
    const auto* sent = m_server->device().upload(2221);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->data, "CERT");
    EXPECT_EQ(m_server->device().upload(2217), nullptr);
}

TEST_F(QuillonCliService, NetworkParameters)
{
    startDevice();
    const CliRun print = run("netparams", {});
    EXPECT_EQ(print.exitCode, 0) << print.err;
    EXPECT_TRUE(contains(print.out, "IP адрес:             192.168.0.10\n")) << print.out;
    EXPECT_TRUE(contains(print.out, "Diag:                 нет\n")) << print.out;

    // Port 0 is written, yet the printed result shows port 80.
    const CliRun write = run("netparams", {"--address", "10.0.0.5", "--port", "0", "--diag-address", "172.16.0.5"});
    EXPECT_EQ(write.exitCode, 0) << write.err;
    EXPECT_TRUE(contains(write.err, "Успешно выполнено")) << write.err;
    EXPECT_TRUE(contains(write.out, "Порт:                 80\n")) << write.out;
    EXPECT_TRUE(contains(run("netparams", {}).out, "Diag IP адрес:        172.16.0.5\n"));

    // A settings file whose WriterConfig element gives the port, address, mask and gateway for
    // --from-settings.
    const fs::path settings = file("Ravelin.xml",
                                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelin>\n"
                                   "  <WriterConfig><Port>8080</Port><Address>10.1.2.3</Address>"
                                   "<Mask>255.255.0.0</Mask><Gateway>10.1.0.1</Gateway></WriterConfig>\n"
                                   "</Ravelin>\n");
    const CliRun fromSettings = run("netparams", {"--from-settings", settings.string()});
    EXPECT_EQ(fromSettings.exitCode, 0) << fromSettings.err;

    // 256 is outside an address octet's range 0 to 255, and 70000 is above the largest port,
    // 65535.
    EXPECT_EQ(run("netparams", {"--address", "10.0.0.256"}).exitCode, 2);
    EXPECT_EQ(run("netparams", {"--port", "70000"}).exitCode, 2);

    m_server->stop();
    // The upload recorded under 1011 carries the port and address from the settings file and no
    // Diag element.
    const auto* sent = m_server->device().upload(1011);
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(contains(sent->data, "<Port>8080</Port>")) << sent->data;
    EXPECT_TRUE(contains(sent->data, "<Address>10.1.2.3</Address>")) << sent->data;
    EXPECT_FALSE(contains(sent->data, "<Diag>")) << sent->data;
}

TEST_F(QuillonCliService, TimeShownAndSetWithTheZone)
{
    startDevice();
    const CliRun print = run("time", {"--zone", "3"});
    EXPECT_EQ(print.exitCode, 0) << print.err;
    // Zone 3 adds three hours to the device's 09:00, giving 12:00.
    EXPECT_TRUE(contains(print.out, "Время в устройстве:  15/03/2024  12:00:")) << print.out;
    EXPECT_TRUE(contains(print.out, "Часовой пояс:        +3\n")) << print.out;

    // --set takes the time in the given zone: 12:00 at +3 is stored as 09:00, which --zone 0 then
    // shows.
    const CliRun set = run("time", {"--zone", "3", "--set", "2024-06-01 12:00:00"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_TRUE(contains(set.out, "Время в устройстве:  01/06/2024  12:00:0")) << set.out;
    const CliRun device = run("time", {"--zone", "0"});
    EXPECT_TRUE(contains(device.out, "Время в устройстве:  01/06/2024  09:00:")) << device.out;

    EXPECT_EQ(run("time", {"--set-pc"}).exitCode, 0);
    // A zone of 14 is rejected, and so is 30 February, a date that does not exist; both exit with
    // 2.
    EXPECT_EQ(run("time", {"--zone", "14"}).exitCode, 2);
    EXPECT_EQ(run("time", {"--set", "2024-02-30 10:00:00"}).exitCode, 2);
}

TEST_F(QuillonCliService, Restart)
{
    startDevice();
    const CliRun restart = run("restart", {});
    EXPECT_EQ(restart.exitCode, 0) << restart.err;
    EXPECT_TRUE(contains(restart.err, "Перезапуск")) << restart.err;
    // restart takes no extra argument, so "now" is a command-line error.
    EXPECT_EQ(run("restart", {"now"}).exitCode, 2);
}

TEST_F(QuillonCliService, FailuresWithoutAMessageAreExplained)
{
    m_config.replies[2208] = sim::CannedReply{'P', 2112, 0, {}}; // serial FLASH not supported
    // The restart command completes without any message, so the CLI itself has to name the failed
    // step.
    m_config.commands[2041] = sim::Completion{sim::Completion::Silent, 0, 0};
    startDevice();
    // serial-flash with no subcommand requests the file list, which the canned reply refuses.
    const CliRun list = run("serial-flash", {});
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_TRUE(contains(list.err, "[!] Не выполнено: Запрос файлов")) << list.err;
    const CliRun restart = run("restart", {});
    EXPECT_EQ(restart.exitCode, 1);
    EXPECT_TRUE(contains(restart.err, "[!] Не выполнено: Перезапуск")) << restart.err;
}

} // namespace
