// The simulator on the wire, driven by raw bytes written out as literals, so that a fault
// shared with the programmer's frame and CRC code cannot hide here.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "sim/server.h"

namespace {

using Bytes = std::string;

// Turns pairs of hex digits into bytes and skips spaces. Digits of either case count, because
// OR-ing 0x20 folds 'A'..'F' onto 'a'..'f'. For "0a", '0' gives 0 and 'a' gives 10, so one byte
// 0*16+10 = 10 is appended. A final digit without a partner is dropped.
Bytes hex(const char* text)
{
    Bytes out;
    int hi = -1;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ')
            continue;
        const int d = (*p >= '0' && *p <= '9') ? *p - '0' : (*p | 0x20) - 'a' + 10;
        if (hi < 0) {
            hi = d;
        } else {
            out += static_cast<char>(hi * 16 + d);
            hi = -1;
        }
    }
    return out;
}

// A programmer stand-in that moves raw bytes; reads wait for input with poll, bounded.
class Peer {
public:
    explicit Peer(int fd) : m_fd(fd) {}
    ~Peer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Connects to the simulator on the loopback address. A failed connect is recorded as a test
    // failure, but the peer is still returned.
    static Peer tcp(std::uint16_t port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // Nagle is turned off so that a single handshake byte such as "b" leaves at once instead
        // of waiting to be coalesced.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return Peer(fd);
    }

    // Opens the simulator's pseudo-terminal without making it the controlling terminal and
    // switches it to raw mode, so frame bytes pass unchanged, with no echo or line editing.
    static Peer pty(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        EXPECT_GE(fd, 0);
        termios tio{};
        ::tcgetattr(fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
        return Peer(fd);
    }

    // Takes over the descriptor and leaves -1 behind, so the descriptor is closed once.
    Peer(Peer&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }

    void send(const Bytes& b) { ASSERT_EQ(::write(m_fd, b.data(), b.size()), static_cast<ssize_t>(b.size())); }

    // Up to n bytes; fewer only when the device stops sending for the bound or closes.
    Bytes read(std::size_t n)
    {
        Bytes out;
        // The 5-second deadline covers the whole read, while each poll waits only 100 ms so the
        // deadline is checked often.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (out.size() < n && std::chrono::steady_clock::now() < until) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buf[4096];
            // Never asks for more than is still missing, so bytes of a following reply stay queued
            // for the next read.
            const ssize_t got = ::read(m_fd, buf, std::min(sizeof buf, n - out.size()));
            // Zero means end of stream and a negative value means an error; either one ends the
            // read with what has arrived so far.
            if (got <= 0)
                break;
            out.append(buf, static_cast<std::size_t>(got));
        }
        return out;
    }

    // True when the device closed the connection.
    bool closedByPeer()
    {
        pollfd p{m_fd, POLLIN, 0};
        // Silence for 5 seconds counts as not closed.
        if (::poll(&p, 1, 5000) <= 0)
            return false;
        char c;
        // Only end of stream counts as closed. A data byte that arrives instead is consumed and
        // gives false.
        return ::read(m_fd, &c, 1) == 0;
    }

private:
    int m_fd;
};

const Bytes kIdentQuery = hex("AA 55 43 DA 07 00 00 00 00 00 00 61");
const Bytes kClockQuery = hex("AA 55 43 D5 07 00 00 00 00 00 00 6E");

// Parses device-file text with an empty second argument. A parse error fails the test with its
// message and yields a default configuration, so the test can go on.
sim::DeviceConfig deviceFile(const char* text)
{
    std::string error;
    auto c = sim::DeviceConfig::parse(text, "", error);
    EXPECT_TRUE(c) << error;
    return c.value_or(sim::DeviceConfig{});
}

struct Running {
    // Starts the server at once; a failed start is reported with its error text.
    explicit Running(sim::DeviceConfig c, sim::ServerOptions o = {}) : server(std::move(c), o)
    {
        std::string error;
        EXPECT_TRUE(server.start(error)) << error;
    }
    sim::Server server;
};

TEST(SimWire, IdentificationAndClockReplies)
{
    Running sim(deviceFile("ident.kind = g\nident.coprocessors = 2\nident.version = 1.2.3\n"
                           "clock = 2024-05-01 12:34:00\n"));
    Peer p = Peer::tcp(sim.server.port());
    p.send(kIdentQuery);
    // Code 0x0267: kind g with two coprocessors; value 10203.
    EXPECT_EQ(p.read(12), hex("AA 55 49 67 02 DB 27 00 00 00 00 2F"));
    p.send(kClockQuery);
    const Bytes t = p.read(12);
    ASSERT_EQ(t.size(), 12u);
    // Seconds run on from the start value; the rest is fixed: 12:34 on day 1, month 5, year 124.
    EXPECT_EQ(t.substr(0, 5), hex("AA 55 74 00 00"));
    // The test tolerates up to 29 seconds of run time since the clock started at :00.
    EXPECT_LT(static_cast<unsigned char>(t[5]), 30);
    EXPECT_EQ(t.substr(6, 5), hex("22 0C 01 05 7C"));
}

TEST(SimWire, UnknownCommandIsNotSupported)
{
    Running sim(deviceFile(""));
    Peer p = Peer::tcp(sim.server.port());
    p.send(hex("AA 55 43 D1 07 00 00 00 00 00 00 6A")); // command 2001, nothing configured
    EXPECT_EQ(p.read(12), hex("AA 55 50 40 08 00 00 00 00 00 00 E7")); // P 2112
}

TEST(SimWire, DownloadResendsTheBlockAnsweredWithE)
{
    sim::ServerOptions o;
    o.faults.corruptBlock = 1;
    // With block.tcp = 2 the 5 bytes ABCDE go out as blocks of 2, 2 and 1. That is why the reads
    // below take 14, 14 and 13 bytes: a 12-byte header plus the data.
    Running sim(deviceFile("reply.2001 = F 1010 text:ABCDE\nblock.tcp = 2\n"), o);
    Peer p = Peer::tcp(sim.server.port());
    p.send(hex("AA 55 43 D1 07 00 00 00 00 00 00 6A"));
    EXPECT_EQ(p.read(12), hex("AA 55 46 F2 03 05 00 00 00 00 00 4D")); // F 1010, 5 bytes
    // "b" asks for the first block. After that, each "o" brings the next block and "e" brings the
    // same block again.
    p.send("b");
    EXPECT_EQ(p.read(14), hex("AA 55 44 00 00 02 00 00 00 74 4B 86") + "AB");
    p.send("o");
    // First sending of block 1 carries a damaged byte under the CRC of "CD" (0x4DD0).
    EXPECT_EQ(p.read(14), hex("AA 55 44 01 00 02 00 00 00 D0 4D 25") + "C" + static_cast<char>('D' ^ 0xFF));
    p.send("e");
    EXPECT_EQ(p.read(14), hex("AA 55 44 01 00 02 00 00 00 D0 4D 25") + "CD");
    p.send("o");
    EXPECT_EQ(p.read(13), hex("AA 55 44 02 00 01 00 00 00 91 F9 D0") + "E");
    p.send("o");
    // Once the last block is accepted, the device is back to frames, so the next request gets an
    // answer starting with 0xAA.
    p.send(kIdentQuery);
    EXPECT_EQ(p.read(1), "\xAA");
    EXPECT_EQ(sim.server.record().linesStartingWith("handshake"),
              (std::vector<std::string>{"handshake byte=b", "handshake byte=o", "handshake byte=e",
                                        "handshake byte=o", "handshake byte=o"}));
}

TEST(SimWire, UploadChecksEachBlockAndReportsCompletion)
{
    Running sim(deviceFile("upload.1015 = 2100\nprogress = 2\n"));
    Peer p = Peer::tcp(sim.server.port());
    p.send(hex("AA 55 46 F7 03 09 00 00 00 07 00 43")); // F 1015, 9 bytes, extra 7
    EXPECT_EQ(p.read(1), "b");
    p.send(hex("AA 55 44 00 00 09 00 00 00 B2 29 29") + "123456789"); // CRC off by one
    EXPECT_EQ(p.read(1), "e");
    p.send(hex("AA 55 44 00 00 09 00 00 00 B1 29 2A") + "123456789"); // CRC 0x29B1
    EXPECT_EQ(p.read(1), "o");
    // After "o" the device sends the three frames without a further request, so one read of 36
    // bytes (three 12-byte frames) takes them all.
    EXPECT_EQ(p.read(36), hex("AA 55 50 35 08 32 00 00 00 00 00 A0"    // 2101, 50
                              "AA 55 50 35 08 64 00 00 00 00 00 F6"    // 2101, 100
                              "AA 55 50 34 08 00 00 00 00 00 00 93")); // 2100
    EXPECT_EQ(sim.server.record().linesStartingWith("upload"),
              std::vector<std::string>{"upload code=1015 extra=7 length=9 fnv1a=06d5573923c6cdfc"});
    // Stopped before the device's stored upload is read, so the server thread no longer touches
    // it.
    sim.server.stop();
    ASSERT_TRUE(sim.server.device().upload(1015));
    EXPECT_EQ(sim.server.device().upload(1015)->data, "123456789");
}

TEST(SimWire, RefusedUploadIsAnsweredWithQ)
{
    Running sim(deviceFile("upload.1013 = refuse\n"));
    Peer p = Peer::tcp(sim.server.port());
    p.send(hex("AA 55 46 F5 03 09 00 00 00 00 00 46")); // F 1013, 9 bytes
    EXPECT_EQ(p.read(1), "b");
    // The block is received in full and only then refused: "b" comes first, then "q" instead of
    // "o".
    p.send(hex("AA 55 44 00 00 09 00 00 00 B1 29 2A") + "123456789");
    EXPECT_EQ(p.read(1), "q");
    EXPECT_EQ(sim.server.record().linesStartingWith("upload"),
              std::vector<std::string>{"upload-refused code=1013 extra=0 length=0"});
}

TEST(SimWire, StrayByteAndSwallowedRequests)
{
    sim::ServerOptions o;
    o.faults.noAnswer = 2;
    o.faults.strayBeforeFrame = 1;
    Running sim(deviceFile(""), o);
    Peer p = Peer::tcp(sim.server.port());
    // The two bytes "xy" between frames are skipped as garbage and recorded with their length, and
    // the clock query after them is still found.
    p.send(kIdentQuery + kIdentQuery + "xy" + kClockQuery);
    // The first two requests get nothing; the first answer comes after a stray 0x00.
    const Bytes got = p.read(13);
    EXPECT_EQ(got.substr(0, 4), hex("00 AA 55 74"));
    EXPECT_EQ(sim.server.record().linesStartingWith("garbage"), std::vector<std::string>{"garbage length=2"});
}

TEST(SimWire, DropClosesTheConnectionAndTheNextOneIsServed)
{
    sim::ServerOptions o;
    // The second frame received makes the device close the connection instead of answering.
    o.faults.dropAtFrame = 2;
    Running sim(deviceFile("ident.version = 0\n"), o);
    {
        Peer p = Peer::tcp(sim.server.port());
        p.send(kIdentQuery);
        EXPECT_EQ(p.read(12).size(), 12u);
        p.send(kIdentQuery);
        EXPECT_TRUE(p.closedByPeer());
    }
    // A new connection is accepted and served normally after the drop.
    Peer again = Peer::tcp(sim.server.port());
    again.send(kIdentQuery);
    EXPECT_EQ(again.read(12), hex("AA 55 49 67 00 00 00 00 00 00 00 D1"));
}

TEST(SimWire, DropAfterTheDevicesFirstDownloadBlock)
{
    sim::ServerOptions o;
    o.faults.dropAfterSent = 2; // the F header, then block 0
    Running sim(deviceFile("reply.2001 = F 1010 text:ABCDE\nblock.tcp = 2\n"), o);
    Peer p = Peer::tcp(sim.server.port());
    p.send(hex("AA 55 43 D1 07 00 00 00 00 00 00 6A"));
    EXPECT_EQ(p.read(12).size(), 12u);
    p.send("b");
    EXPECT_EQ(p.read(14).size(), 14u);
    EXPECT_TRUE(p.closedByPeer());
}

TEST(SimWire, PseudoTerminalServesTheSameProtocol)
{
    sim::ServerOptions o;
    // Only the pseudo-terminal is served, and its path must be known before the peer can open it.
    o.tcp = false;
    o.pty = true;
    Running sim(deviceFile("ident.kind = e\nident.version = 10203\n"), o);
    ASSERT_FALSE(sim.server.ptyPath().empty());
    Peer p = Peer::pty(sim.server.ptyPath());
    p.send(kIdentQuery);
    EXPECT_EQ(p.read(12), hex("AA 55 49 65 00 DB 27 00 00 00 00 2F"));
}

} // namespace
