/*
 * Tests the TCP driver with real loopback sockets. It covers address parsing, a connect with
 * TCP_NODELAY, a frame exchange with a listening peer, refused and unanswered connects, and
 * cancel. It also covers an already connected socket attached directly. A Listener plays the
 * device. The session class writes and reads frames through the driver, and the fixture's timing
 * makes the 100 ms connect slices cost nothing.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "link/fasttiming.h"
#include "link/frame.h"
#include "link/fwsend_driver_tcp.h"
#include "link/fwsend_win.h"
#include "tests/support/recordingprogress.h"

using namespace lnk;

namespace {

// A listening socket on 127.0.0.1 at a free port.
struct Listener {
    // The socket is bound to port 0 so the system picks a free port, which getsockname then reads
    // back.
    explicit Listener(int backlog = 4)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, backlog);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener()
    {
        for (int c : clients)
            ::close(c);
        ::close(fd);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port); }
    // Accepted sockets are kept so the destructor closes them.
    int accept()
    {
        const int c = ::accept(fd, nullptr, nullptr);
        clients.push_back(c);
        return c;
    }
    // A connection that fills the accept queue, so the next SYN is left unanswered.
    void fillQueue()
    {
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        // This connect must succeed, so the queue is full before the driver tries.
        ASSERT_EQ(::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        clients.push_back(c);
    }

    int fd = -1;
    std::uint16_t port = 0;
    std::vector<int> clients;
};

class TcpTest : public ::testing::Test {
protected:
    // The session is bound to the driver, sink and timing once for every test.
    TcpTest() { fw.setLink(&driver, &sink, &timing); }

    CFastTiming timing{1700000000, 1000}; // waits on sockets are real but end when input comes
    testsupport::CRecordingProgress sink;
    CFWSend_Driver_TCP driver;
    CFWSend_win fw;
};

void send(int fd, const FrameBytes& f)
{
    // A frame is twelve bytes, so a short send fails the test.
    ASSERT_EQ(::send(fd, f.data(), f.size(), 0), 12);
}

} // namespace

TEST(TcpAddress, Parsing)
{
    // With no port the result is 80. A port above 65535 keeps only its low 16 bits, so 70000
    // becomes 4464. Host names and an empty host are refused.
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"192.168.0.5", true, "192.168.0.5", 80},
        {"192.168.0.5:8080", true, "192.168.0.5", 8080},
        {"10.1.2.3:70000", true, "10.1.2.3", 70000 & 0xFFFF},
        {"localhost", false, "", 0},
        {"device.example:80", false, "", 0},
        {":80", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        std::uint32_t address = 0;
        std::uint16_t port = 0;
        ASSERT_EQ(CFWSend_Driver_TCP::parseAddress(c.text, address, port), c.ok) << c.text;
        if (!c.ok)
            continue;
        // The address comes back in network byte order, as inet_ntoa needs.
        in_addr a{address};
        EXPECT_STREQ(::inet_ntoa(a), c.host);
        EXPECT_EQ(port, c.port) << c.text;
    }
}

TEST_F(TcpTest, ConnectsWithoutDelayAndExchangesFrames)
{
    Listener device;
    // Open succeeds once the connect completes, before the listener has accepted.
    ASSERT_TRUE(driver.Open(device.address(), 0));
    EXPECT_TRUE(driver.isOpen());
    EXPECT_EQ(driver.BlockSize(), 2048u);
    EXPECT_FALSE(driver.LineReady());
    int nodelay = 0;
    socklen_t len = sizeof nodelay;
    ::getsockopt(driver.socket(), IPPROTO_TCP, TCP_NODELAY, &nodelay, &len);
    EXPECT_NE(nodelay, 0);

    const int peer = device.accept();
    // The reply is queued before the query. The session writes its request first and then reads
    // the reply.
    send(peer, encodeFrame('I', 7, 99, 0));
    std::uint16_t word = 0;
    std::uint32_t dword = 0;
    ASSERT_TRUE(fw.QueryValue(0, word, dword));
    EXPECT_EQ(word, 7);
    EXPECT_EQ(dword, 99u);
    std::uint8_t got[12];
    ASSERT_EQ(::recv(peer, got, 12, MSG_WAITALL), 12);
    EXPECT_EQ(std::vector<std::uint8_t>(got, got + 12),
              (std::vector<std::uint8_t>{0xAA, 0x55, 0x43, 0xDA, 0x07, 0, 0, 0, 0, 0, 0, 0x61}));
    EXPECT_EQ(timing.pauseCount(1), 1u) << "one pause after the write";

    // The peer going away is a failed link, not "nothing yet".
    ::shutdown(peer, SHUT_RDWR);
    std::uint8_t buf[4];
    long r = 0;
    // Read gives 0 while nothing has arrived and -1 once the shutdown is seen. The loop caps the
    // retries at 100.
    for (int i = 0; i < 100 && r == 0; ++i)
        r = driver.Read(buf, sizeof buf);
    EXPECT_EQ(r, -1);
}

TEST_F(TcpTest, RefusedAndInvalidAddresses)
{
    int port = 0;
    {
        // The listener closes at the end of this scope, so connecting to its port is refused.
        Listener gone;
        port = gone.port;
    }
    EXPECT_FALSE(driver.Open("127.0.0.1:" + std::to_string(port), 0));
    // Host names are not parsed, so this fails before any connect.
    EXPECT_FALSE(driver.Open("localhost:80", 0));
    EXPECT_FALSE(driver.isOpen());
    // A failed open leaves no socket.
    EXPECT_EQ(driver.socket(), -1);
}

TEST_F(TcpTest, UnansweredConnectTimesOutAfterTwentySeconds)
{
    Listener device(0);
    device.fillQueue();
    timing.setWaitLimit(0); // the 100 ms slices cost nothing
    EXPECT_FALSE(driver.Open(device.address(), 0));
    // The connect is waited on in 100 ms slices until 20 s have passed.
    EXPECT_EQ(timing.elapsedMs(), 20000u);
    EXPECT_EQ(driver.socket(), -1);
}

TEST_F(TcpTest, CancelEndsTheConnectAtTheNextSlice)
{
    Listener device(0);
    device.fillQueue();
    timing.setWaitLimit(0);
    // Three checks pass, and the fourth reports cancel. So the connect ends after four checks and
    // four 100 ms slices, 400 ms in all.
    sink.cancelAfter(3);
    EXPECT_FALSE(driver.Open(device.address(), 0));
    EXPECT_EQ(sink.questions(), 4);
    EXPECT_EQ(timing.elapsedMs(), 400u);
}

TEST_F(TcpTest, CancelDuringAWaitClosesTheSocket)
{
    Listener device;
    ASSERT_TRUE(driver.Open(device.address(), 0));
    device.accept(); // a device that never answers
    sink.cancelAfter(5);
    // No reply ever comes, so the wait runs until the sink reports cancel. The cancel text is then
    // reported and the driver's socket is closed.
    EXPECT_FALSE(fw.WaitCompletion(nullptr, 1001));
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Выполнение прервано!"});
    EXPECT_EQ(driver.socket(), -1);
    const std::uint8_t b = 'x';
    // Writes on the closed socket fail.
    EXPECT_EQ(driver.Write(&b, 1), -1);
    EXPECT_TRUE(driver.isOpen()) << "the session closes the link";
    driver.Close();
    EXPECT_FALSE(driver.isOpen());
}

TEST_F(TcpTest, AttachedSocketPair)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // attach takes a descriptor that is already connected, so no connect runs. A status frame with
    // code 2100 ends the wait, as in the status tests.
    driver.attach(pair[0]);
    send(pair[1], encodeFrame('P', 2100, 0, 0));
    EXPECT_TRUE(fw.WaitCompletion(nullptr, 1001));
    ::close(pair[1]);
}
