/*
 * Tests the serial driver against a pseudo-terminal. The driver opens the slave side by path, and
 * the test plays the device on the master. The tests check the termios settings that Open applies,
 * the refusal of a second open, open failures and their messages, a full query through the session
 * classes, and a hung-up line reaching the caller as an exception that carries errno.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "link/fwsend_driver_com.h"
#include "link/fwsend_win.h"
#include "link/serialexception.h"
#include "link/systemtiming.h"
#include "tests/support/recordingprogress.h"

using namespace lnk;

namespace {

// A pseudo-terminal pair: the driver opens the slave by path, the test plays the device on the master.
class SerialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // openpty's slave descriptor is closed at once, so the driver's open is the only one on
        // the slave. The master stays open for the test.
        int slave = -1;
        char name[256] = {};
        ASSERT_EQ(::openpty(&m_master, &slave, name, nullptr, nullptr), 0);
        ::close(slave);
        path = name;
        // Open failures are reported to this sink, which the tests inspect.
        driver.setProgress(&sink);
    }
    void TearDown() override
    {
        driver.Close();
        hangUp();
    }
    void hangUp()
    {
        // This guard lets TearDown call hangUp again after a test has already hung up, without
        // closing the descriptor twice.
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    void deviceWrite(const std::vector<std::uint8_t>& bytes) { ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    std::vector<std::uint8_t> deviceRead(std::size_t n)
    {
        std::vector<std::uint8_t> got;
        // Reads until n bytes arrive or read reports end or error, so the result may be short.
        while (got.size() < n) {
            std::uint8_t buf[64];
            const ssize_t r = ::read(m_master, buf, std::min(sizeof buf, n - got.size()));
            if (r <= 0)
                break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }

    std::string path;
    CFWSend_Driver_COM driver;
    testsupport::CRecordingProgress sink;

private:
    int m_master = -1;
};

} // namespace

TEST_F(SerialTest, OpenSetsRawLineAtTheRate)
{
    ASSERT_TRUE(driver.Open(path, 57600));
    EXPECT_TRUE(driver.isOpen());
    termios tio{};
    ASSERT_EQ(::tcgetattr(driver.port().fd(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), B57600);
    EXPECT_EQ(::cfgetispeed(&tio), B57600);
    // The line must have 8 data bits, no parity, one stop bit, no flow control, no character
    // translation and no canonical mode.
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
    EXPECT_NE(tio.c_cflag & CREAD, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    // With VMIN and VTIME both 0, a read returns at once with whatever is waiting.
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
    const int flags = ::fcntl(driver.port().fd(), F_GETFL);
    // The descriptor is also non-blocking, so an idle line gives an empty read at once.
    EXPECT_NE(flags & O_NONBLOCK, 0);
    EXPECT_EQ(driver.BlockSize(), 512u);
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(SerialTest, SecondOpenIsRefusedUntilClosed)
{
    ASSERT_TRUE(driver.Open(path, 115200));
    CFWSend_Driver_COM other;
    other.setProgress(&sink);
    // The second driver is refused while the first holds the port, and it reports one message to
    // the shared sink.
    EXPECT_FALSE(other.Open(path, 115200));
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Ошибка открытия COM-порта!"});
    try {
        CSerialPort port;
        port.open(path, 115200);
        ADD_FAILURE() << "second open succeeded";
    } catch (const CSerialException& e) {
        // The port class itself throws EBUSY, so the second open fails at the port level, not only
        // in the driver.
        EXPECT_EQ(e.error(), EBUSY);
        EXPECT_FALSE(e.message().empty());
    }
    driver.Close();
    // Once the first driver has closed, the same path opens again.
    EXPECT_TRUE(other.Open(path, 115200));
}

TEST_F(SerialTest, OpenFailures)
{
    struct Case {
        std::string name;
        std::uint32_t rate;
        bool message;
    } cases[] = {
        {"COM", 115200, false},          // too short: silently
        {"/dev/no-such-port", 115200, true},
        {path, 12345, true},              // a rate the line cannot take
        {"/dev/null", 115200, true},      // not a terminal
    };
    // One driver is reused for every case. Each failed open must leave it closed and report at
    // most one message.
    for (const auto& c : cases) {
        sink.errors.clear();
        EXPECT_FALSE(driver.Open(c.name, c.rate)) << c.name;
        EXPECT_FALSE(driver.isOpen());
        EXPECT_EQ(sink.errors.size(), c.message ? 1u : 0u) << c.name;
    }
    try {
        CSerialPort port;
        port.open("/dev/no-such-port", 115200);
        ADD_FAILURE();
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.error(), ENOENT);
        // The message is the system's error text for the errno.
        EXPECT_EQ(e.message(), "No such file or directory");
    }
    // A bare name gets the /dev/ prefix, and a path under /dev is kept as it is.
    EXPECT_EQ(CFWSend_Driver_COM::devicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(CFWSend_Driver_COM::devicePath("/dev/pts/3"), "/dev/pts/3");
}

TEST_F(SerialTest, FramesCrossTheLine)
{
    ASSERT_TRUE(driver.Open(path, 115200));
    CFWSend_win fw;
    fw.setLink(&driver, &sink, nullptr);
    // The check byte is left at zero, which is wrong for these bytes, so the query fails. The
    // request has already been written and is read back from the master.
    deviceWrite({0xAA, 0x55, 'I', 0x34, 0x12, 4, 3, 2, 1, 0, 0, 0});
    std::uint16_t word = 0;
    std::uint32_t dword = 0;
    EXPECT_FALSE(fw.QueryValue(0, word, dword)) << "bad check byte";
    EXPECT_EQ(deviceRead(12), (std::vector<std::uint8_t>{0xAA, 0x55, 0x43, 0xDA, 0x07, 0, 0, 0, 0, 0, 0, 0x61}));

    std::vector<std::uint8_t> reply{0xAA, 0x55, 'I', 0x34, 0x12, 4, 3, 2, 1, 0, 0, 0};
    // The check byte is filled in by XORing the first eleven bytes, so this copy decodes.
    for (int i = 0; i < 11; ++i)
        reply[11] ^= reply[i];
    deviceWrite(reply);
    ASSERT_TRUE(fw.QueryValue(0, word, dword));
    EXPECT_EQ(word, 0x1234);
    // Value bytes 4 3 2 1, read little-endian, give 0x01020304.
    EXPECT_EQ(dword, 0x01020304u);

    // Nothing on the line: a read returns at once with nothing.
    std::uint8_t b = 0;
    EXPECT_FALSE(driver.ReadByte(b));
    EXPECT_EQ(driver.Read(&b, 1), 0);
}

TEST_F(SerialTest, LineFailureReachesTheCaller)
{
    ASSERT_TRUE(driver.Open(path, 115200));
    CFWSend fw;
    fw.setLink(&driver, &sink, nullptr);
    hangUp(); // the adapter is pulled out
    std::uint16_t word = 0;
    std::uint32_t dword = 0;
    try {
        fw.QueryValue(0, word, dword);
        ADD_FAILURE() << "no exception";
    } catch (const CSerialException& e) {
        // Once the master is closed, the slave fails with EIO, and the exception comes out through
        // QueryValue.
        EXPECT_EQ(e.error(), EIO);
    }
}
