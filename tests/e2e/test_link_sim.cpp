// The programmer's frame layer against zelom-sim, over TCP loopback and over a pseudo-terminal
// with real termios. Fixed pauses run on the fast timing seam; waits for input are real but end
// as soon as input comes. Wire bytes are pinned from the simulator's record as literals.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/fasttiming.h"
#include "link/fwsend_driver_com.h"
#include "link/fwsend_driver_tcp.h"
#include "link/fwsend_win.h"
#include "sim/server.h"
#include "tests/support/patienttiming.h"
#include "tests/support/recordingprogress.h"

namespace {

enum class Transport { Tcp, Pty };

std::string pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return s;
}

const std::uint8_t* bytes(const std::string& s)
{
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

class LinkSim : public ::testing::TestWithParam<Transport> {
protected:
    // Starts the simulator with a device file and faults, and opens the programmer's link to it.
    void start(const char* deviceText, sim::FaultOptions faults = {}, unsigned baud = 0)
    {
        std::string error;
        auto config = sim::DeviceConfig::parse(deviceText, "", error);
        ASSERT_TRUE(config) << error;
        sim::ServerOptions o;
        o.tcp = GetParam() == Transport::Tcp;
        o.pty = GetParam() == Transport::Pty;
        o.baud = baud;
        o.faults = faults;
        server = std::make_unique<sim::Server>(std::move(*config), o);
        ASSERT_TRUE(server->start(error)) << error;
        ASSERT_TRUE(open());
    }

    bool open()
    {
        if (GetParam() == Transport::Tcp) {
            driver = std::make_unique<lnk::CFWSend_Driver_TCP>();
        } else {
            driver = std::make_unique<lnk::CFWSend_Driver_COM>();
        }
        fw.setLink(driver.get(), &sink, &timing);
        return GetParam() == Transport::Tcp ? driver->Open("127.0.0.1:" + std::to_string(server->port()), 0)
                                            : driver->Open(server->ptyPath(), 115200);
    }

    // The simulator answers in order, so once this query is answered it has taken in all
    // that was sent before (such as the final o of a download).
    void sync()
    {
        std::uint16_t word = 0;
        std::uint32_t dword = 0;
        EXPECT_TRUE(fw.QueryValue(0, word, dword));
    }

    // Frame lines of the record whose kind is one of kinds.
    std::vector<std::string> frames(const std::string& kinds)
    {
        std::vector<std::string> out;
        for (const auto& l : server->record().linesStartingWith("frame kind="))
            if (kinds.find(l[11]) != std::string::npos)
                out.push_back(l);
        return out;
    }

    testsupport::PatientTiming timing;
    testsupport::CRecordingProgress sink;
    lnk::CFWSend_win fw;
    std::unique_ptr<sim::Server> server;
    std::unique_ptr<lnk::CFWSend_Driver> driver;
};

TEST_P(LinkSim, IdentificationAndClock)
{
    start("ident.kind = g\nident.coprocessors = 3\nident.version = 2.5.9\nclock = 2031-12-30 23:58:00\n");
    std::uint16_t word = 0;
    std::uint32_t dword = 0;
    ASSERT_TRUE(fw.QueryValue(0, word, dword));
    EXPECT_EQ(word, 0x0367);
    EXPECT_EQ(dword, 20509u);
    lnk::DateTimeFields clock;
    ASSERT_TRUE(fw.ReadClock(clock));
    EXPECT_EQ(clock.year, 2031);
    EXPECT_EQ(clock.month, 12);
    EXPECT_EQ(clock.day, 30);
    EXPECT_EQ(clock.hour, 23);
    EXPECT_EQ(clock.minute, 58);
    EXPECT_EQ(frames("C"), (std::vector<std::string>{
                               "frame kind=C code=2010 value=0 extra=0 bytes=AA5543DA0700000000000061",
                               "frame kind=C code=2005 value=0 extra=0 bytes=AA5543D5070000000000006E"}));
}

TEST_P(LinkSim, CorruptedDownloadBlockIsResentAndArrivesWhole)
{
    sim::FaultOptions f;
    f.corruptBlock = 1;
    start("reply.2001 = F 1010 hex:00 11 22\nblock.serial = 2\nblock.tcp = 2\n", f);
    std::int64_t size = 0;
    auto data = fw.RequestData(2001, 0, 1010, size);
    ASSERT_TRUE(data);
    ASSERT_EQ(size, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), 3), std::string("\x00\x11\x22", 3));
    sync();
    EXPECT_EQ(server->record().linesStartingWith("handshake"),
              (std::vector<std::string>{"handshake byte=b", "handshake byte=o", "handshake byte=e",
                                        "handshake byte=o"}));
    EXPECT_TRUE(sink.errors.empty());
}

TEST_P(LinkSim, LargeDownloadInTransportBlocks)
{
    const std::string file = pattern(70000);
    std::string hexText = "reply.2007 = F 1012 hex:";
    for (unsigned char c : file) {
        static const char digits[] = "0123456789ABCDEF";
        hexText += digits[c >> 4];
        hexText += digits[c & 15];
    }
    sim::FaultOptions f;
    f.corruptBlock = 20;
    start(hexText.c_str(), f);
    std::int64_t size = 0;
    auto data = fw.RequestData(2007, 0, 1012, size);
    ASSERT_TRUE(data);
    ASSERT_EQ(size, 70000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), 70000), file);
    sync();
    const std::size_t block = GetParam() == Transport::Tcp ? 2048 : 512;
    // One b, an o for each block, and one e for the damaged block.
    EXPECT_EQ(server->record().linesStartingWith("handshake").size(), (70000 + block - 1) / block + 2);
}

TEST_P(LinkSim, UploadCarriesTheCrcAndReportsCompletion)
{
    start("upload.1015 = 2100\nprogress = 2\n");
    ASSERT_TRUE(fw.SendData(1015, bytes("123456789"), 9, 0x1234));
    ASSERT_TRUE(fw.WaitCompletion("Запись во FLASH", 1015));
    EXPECT_EQ(frames("FD"), (std::vector<std::string>{
                                "frame kind=F code=1015 value=9 extra=4660 bytes=AA5546F70309000000341262",
                                "frame kind=D code=0 value=9 extra=10673 bytes=AA5544000009000000B1292A"}));
    EXPECT_EQ(server->record().linesStartingWith("upload"),
              std::vector<std::string>{"upload code=1015 extra=4660 length=9 fnv1a=06d5573923c6cdfc"});
    EXPECT_TRUE(sink.errors.empty());
}

TEST_P(LinkSim, LargeUploadArrivesWhole)
{
    start("");
    const std::string file = pattern(100000);
    ASSERT_TRUE(fw.SendData(1013, bytes(file), static_cast<std::uint32_t>(file.size()), 0));
    ASSERT_TRUE(fw.WaitCompletion(nullptr, 1013));
    server->stop();
    ASSERT_TRUE(server->device().upload(1013));
    EXPECT_EQ(server->device().upload(1013)->data, file);
}

TEST_P(LinkSim, EmptyUploadSendsOnlyTheHeader)
{
    start("upload.1011 = 2100\n");
    ASSERT_TRUE(fw.SendData(1011, nullptr, 0, 5));
    ASSERT_TRUE(fw.WaitCompletion(nullptr, 1011));
    EXPECT_EQ(frames("FD"),
              std::vector<std::string>{"frame kind=F code=1011 value=0 extra=5 bytes=AA5546F3030000000005004C"});
    EXPECT_EQ(server->record().linesStartingWith("upload"),
              std::vector<std::string>{"upload code=1011 extra=5 length=0 fnv1a=cbf29ce484222325"});
}

TEST_P(LinkSim, RefusedUploadAndDeviceStatusFailure)
{
    sim::FaultOptions f;
    f.refuseBlock = 1;
    start("upload.1015 = 2115\n", f);
    const std::string file = pattern(5000);
    EXPECT_FALSE(fw.SendData(1015, bytes(file), 5000, 0));
    EXPECT_TRUE(fw.refused());
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Ошибка передачи данных!"});

    // A file that fits in one block is taken; the device then says the image is not its own.
    ASSERT_TRUE(fw.SendData(1015, bytes("x"), 1, 0));
    EXPECT_FALSE(fw.WaitCompletion(nullptr, 1015));
    EXPECT_EQ(sink.errors.back(), "Прошивка не соответствует этому устройству!");
}

TEST_P(LinkSim, UnansweredRequestsAndStrayBytesAreRiddenOut)
{
    sim::FaultOptions f;
    f.noAnswer = 2;
    f.strayBeforeFrame = 1;
    start("ident.version = 10203\n", f);
    std::uint16_t word = 0;
    std::uint32_t dword = 0;
    EXPECT_FALSE(fw.QueryValue(0, word, dword));
    EXPECT_FALSE(fw.QueryValue(0, word, dword));
    // The answer comes after a stray byte; the frame reader's next try reads on.
    ASSERT_TRUE(fw.QueryValue(0, word, dword));
    EXPECT_EQ(dword, 10203u);
}

TEST_P(LinkSim, CancelEndsAnUploadAndTheDeviceServesTheNextRequest)
{
    start("");
    const std::string file = pattern(200000);
    sink.cancelAfter(40);
    EXPECT_FALSE(fw.SendData(1015, bytes(file), static_cast<std::uint32_t>(file.size()), 0));
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Выполнение прервано!"});

    // The TCP driver closed its socket on the cancel; a serial line stays open.
    sink.clearCancel();
    sink.cancelAfter(-1);
    if (GetParam() == Transport::Tcp) {
        driver->Close();
        ASSERT_TRUE(open());
    }
    std::uint16_t word = 0;
    std::uint32_t dword = 0;
    EXPECT_TRUE(fw.QueryValue(0, word, dword));
    EXPECT_EQ(server->record().linesStartingWith("upload").size(), 1u);
    EXPECT_EQ(server->record().linesStartingWith("upload-broken").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Transports, LinkSim, ::testing::Values(Transport::Tcp, Transport::Pty),
                         [](const auto& info) { return info.param == Transport::Tcp ? "Tcp" : "Pty"; });

// TCP only: the simulator drops the connection mid-upload, and a device that takes connections
// late leaves the connect pending until Cancel or the 20 s limit.
class TcpLinkSim : public LinkSim {};

TEST_P(TcpLinkSim, DroppedConnectionFailsTheUploadAndTheNextConnectionWorks)
{
    sim::FaultOptions f;
    f.dropAtFrame = 3; // F header, block 0, then block 1 ends it
    start("", f);
    const std::string file = pattern(10000);
    EXPECT_FALSE(fw.SendData(1015, bytes(file), 10000, 0));
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Ошибка передачи данных!"});
    driver->Close();
    ASSERT_TRUE(open());
    ASSERT_TRUE(fw.SendData(1015, bytes(file), 10000, 0));
    EXPECT_TRUE(fw.WaitCompletion(nullptr, 1015));
}

TEST_P(TcpLinkSim, LateAcceptIsCancelledOrTimesOut)
{
    sim::FaultOptions f;
    f.acceptDelayMs = 600000;
    std::string error;
    sim::ServerOptions o;
    o.faults = f;
    server = std::make_unique<sim::Server>(sim::DeviceConfig{}, o);
    ASSERT_TRUE(server->start(error)) << error;

    // Cancel is seen at the next 100 ms look.
    sink.cancelAfter(1);
    EXPECT_FALSE(open());
    EXPECT_LE(sink.questions(), 3);

    // Without a cancel, 200 looks of 100 ms (on the fast seam) end the connect.
    sink.clearCancel();
    sink.cancelAfter(-1);
    timing.patienceMs = 1;
    EXPECT_FALSE(open());
    EXPECT_GE(timing.elapsedMs(), 20000u);
}

INSTANTIATE_TEST_SUITE_P(Transports, TcpLinkSim, ::testing::Values(Transport::Tcp),
                         [](const auto&) { return std::string("Tcp"); });

// Pseudo-terminal only: the simulator paces the line at a baud rate, as a real serial line runs.
class PtyLinkSim : public LinkSim {};

TEST_P(PtyLinkSim, PacedLineCarriesATransferBothWays)
{
    start("reply.2001 = F 1010 text:0123456789abcdef0123456789abcdef0123456789abcdef\nblock.serial = 16\n", {},
          230400);
    std::int64_t size = 0;
    auto data = fw.RequestData(2001, 0, 1010, size);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), 48),
              "0123456789abcdef0123456789abcdef0123456789abcdef");
    const std::string file = pattern(1500);
    ASSERT_TRUE(fw.SendData(1015, bytes(file), 1500, 0));
    EXPECT_TRUE(fw.WaitCompletion(nullptr, 1015));
}

INSTANTIATE_TEST_SUITE_P(Transports, PtyLinkSim, ::testing::Values(Transport::Pty),
                         [](const auto&) { return std::string("Pty"); });

} // namespace
