#include "link/serialport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "link/serialexception.h"

namespace lnk {

unsigned speedConstant(std::uint32_t baud)
{
    struct Rate {
        std::uint32_t baud;
        speed_t speed;
    };
    static const Rate rates[] = {
        {1200, B1200},       {2400, B2400},       {4800, B4800},       {9600, B9600},
        {19200, B19200},     {38400, B38400},     {57600, B57600},     {115200, B115200},
        {230400, B230400},   {460800, B460800},   {500000, B500000},   {576000, B576000},
        {921600, B921600},   {1000000, B1000000}, {1500000, B1500000}, {2000000, B2000000},
        {3000000, B3000000}, {4000000, B4000000},
    };
    for (const auto& r : rates)
        if (r.baud == baud)
            return r.speed;
    throw CSerialException(EINVAL);
}

void CSerialPort::open(const std::string& path, std::uint32_t baud)
{
    close();
    const speed_t speed = speedConstant(baud);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw CSerialException(errno);
    const auto fail = [fd](int error) {
        ::close(fd);
        throw CSerialException(error);
    };
    // flock also keeps out a second open by root, whom TIOCEXCL does not stop.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        fail(errno == EWOULDBLOCK ? EBUSY : errno);
    if (::ioctl(fd, TIOCEXCL) != 0)
        fail(errno);

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        fail(errno);
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0 || ::tcsetattr(fd, TCSANOW, &tio) != 0)
        fail(errno);

    // Pseudo-terminals and some adapters have no modem lines: nothing to switch off there.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIC, &lines);

    // USB adapters hold received bytes back for up to 16 ms unless asked not to; one
    // acknowledgement per block makes that a third of the line rate.
    m_restoreSerial = false;
    if (::ioctl(fd, TIOCGSERIAL, &m_savedSerial) == 0 && !(m_savedSerial.flags & ASYNC_LOW_LATENCY)) {
        serial_struct low = m_savedSerial;
        low.flags |= ASYNC_LOW_LATENCY;
        m_restoreSerial = ::ioctl(fd, TIOCSSERIAL, &low) == 0;
    }
    m_fd = fd;
}

void CSerialPort::close()
{
    if (m_fd < 0)
        return;
    if (m_restoreSerial)
        ::ioctl(m_fd, TIOCSSERIAL, &m_savedSerial);
    m_restoreSerial = false;
    // Exclusive mode outlives the descriptor while another process holds the line open
    // (a simulator's pty slave, a getty), which would lock every later open out.
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
}

long CSerialPort::read(std::uint8_t* buffer, std::size_t max)
{
    if (m_fd < 0)
        throw CSerialException(EBADF);
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, max);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN)
            return 0;
        throw CSerialException(errno);
    }
}

long CSerialPort::write(const std::uint8_t* data, std::size_t size)
{
    if (m_fd < 0)
        throw CSerialException(EBADF);
    std::size_t done = 0;
    unsigned budget = static_cast<unsigned>(size) + 1;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            throw CSerialException(errno);
        if (budget == 0)
            break;
        const unsigned slice = budget < 10 ? budget : 10;
        budget -= slice;
        m_timing->waitFd(m_fd, POLLOUT, slice);
    }
    return static_cast<long>(done);
}

bool CSerialPort::cts()
{
    int lines = 0;
    if (::ioctl(m_fd, TIOCMGET, &lines) != 0)
        throw CSerialException(errno);
    return (lines & TIOCM_CTS) != 0;
}

} // namespace lnk
