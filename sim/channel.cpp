/*
 * Buffers a non-blocking descriptor's input and writes all output, with every wait run through
 * ppoll on both the descriptor and the wake descriptor so a stop ends it. fill drains what is
 * ready into m_in. waitFor alternates fill and waiting until enough bytes are there, and consume
 * advances m_pos, resetting the buffer once all is taken. With a baud rate set, input arrival is
 * tracked in m_readyAt, and output is split into about one-millisecond pieces released on a
 * running schedule kept in m_lineFreeAt.
 */
#include "sim/channel.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

// The time a peer may leave written bytes untaken before the device gives up on it.
constexpr auto kWriteStall = std::chrono::seconds(5);

timespec toTimespec(Channel::Clock::duration d)
{
    // A negative remaining time is clamped to zero, so a passed deadline polls without waiting.
    if (d < Channel::Clock::duration::zero())
        d = Channel::Clock::duration::zero();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

} // namespace

Channel::Channel(int fd, Transport transport, int wakeFd, unsigned baud)
    : m_fd(fd), m_transport(transport), m_wakeFd(wakeFd)
{
    if (baud > 0) {
        // Ten bits a byte: at 115200 baud a byte takes 86805 ns and m_chunk is 115200/10/1000 =
        // 11; at 9600 baud m_chunk comes out 0 and is raised to 1.
        m_byteTime = std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10'000'000'000LL / baud));
        m_chunk = baud / 10 / 1000;
        if (m_chunk == 0)
            m_chunk = 1;
    }
}

Channel::~Channel()
{
    close();
}

void Channel::close()
{
    if (m_fd < 0)
        return;
    // Shutting a TCP socket down first ends the connection in both directions before the
    // descriptor is released.
    if (m_transport == Transport::Tcp)
        ::shutdown(m_fd, SHUT_RDWR);
    ::close(m_fd);
    m_fd = -1;
}

bool Channel::fill()
{
    if (m_fd < 0)
        return false;
    // A fully consumed buffer is reset before appending, so m_in does not keep growing.
    if (m_pos > 0 && m_pos == m_in.size()) {
        m_in.clear();
        m_pos = 0;
    }
    std::uint8_t buf[16384];
    for (;;) {
        // Reads until the descriptor would block; a zero read (hang-up) or another error returns
        // false.
        const ssize_t got = ::read(m_fd, buf, sizeof buf);
        if (got > 0) {
            m_in.insert(m_in.end(), buf, buf + got);
            if (m_byteTime.count() > 0)
                m_readyAt = std::max(Clock::now(), m_readyAt) + m_byteTime * got;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
}

int Channel::waitEvents(short events, Clock::time_point deadline) const
{
    for (;;) {
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_fd, events, 0}};
        const timespec ts = toTimespec(deadline - Clock::now());
        // With the descriptor closed only the wake descriptor is polled, so the wait lasts until
        // the deadline or a stop.
        const int n = ::ppoll(fds, m_fd >= 0 ? 2 : 1, &ts, nullptr);
        if (n < 0 && errno == EINTR)
            continue;
        // A ppoll failure is treated like a stop.
        if (n < 0 || (fds[0].revents & POLLIN))
            return -1;
        return n == 0 ? 0 : fds[1].revents;
    }
}

bool Channel::waitFor(std::size_t n, Clock::time_point deadline)
{
    for (;;) {
        if (size() >= n) {
            // Enough bytes are buffered, but with pacing they may still count as travelling.
            if (Clock::now() >= m_readyAt)
                return true;
            // The bytes are on the line; they arrive at m_readyAt.
            if (m_readyAt > deadline)
                return false;
            // Keep taking in what follows meanwhile, so later bytes are timed from when they
            // came and not from when this wait ended.
            const int ev = waitEvents(POLLIN, m_readyAt);
            if (ev < 0)
                return false;
            if (ev != 0 && !fill())
                return sleepUntil(m_readyAt);  // the link closed behind bytes already here
            continue;
        }
        // Too few bytes and a closed descriptor or a passed deadline means failure.
        if (m_fd < 0 || Clock::now() >= deadline)
            return false;
        const int ev = waitEvents(POLLIN, deadline);
        if (ev < 0)
            return false;
        // A hang-up while short of n bytes fails the wait.
        if (ev != 0 && !fill())
            return false;
    }
}

void Channel::consume(std::size_t n)
{
    // n is clamped to the buffered size, so consuming too much only empties the buffer.
    m_pos += std::min(n, size());
    if (m_pos == m_in.size()) {
        m_in.clear();
        m_pos = 0;
    }
}

void Channel::discardInput()
{
    m_in.clear();
    m_pos = 0;
    std::uint8_t buf[4096];
    // Drains the descriptor until read returns 0, fails or would block.
    while (m_fd >= 0 && ::read(m_fd, buf, sizeof buf) > 0) {
    }
}

bool Channel::writeNow(const std::uint8_t* p, std::size_t n)
{
    // The stall limit restarts after every successful write, so it bounds a pause in progress, not
    // the whole transfer.
    auto stallLimit = Clock::now() + kWriteStall;
    while (n > 0) {
        if (m_fd < 0)
            return false;
        // MSG_NOSIGNAL keeps a vanished TCP peer from raising SIGPIPE; the pseudo-terminal uses
        // plain write.
        const ssize_t put = m_transport == Transport::Tcp ? ::send(m_fd, p, n, MSG_NOSIGNAL) : ::write(m_fd, p, n);
        if (put > 0) {
            p += put;
            n -= static_cast<std::size_t>(put);
            stallLimit = Clock::now() + kWriteStall;
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int ev = waitEvents(POLLOUT, stallLimit);
            // A time-out, a stop or an error condition on the descriptor fails the write.
            if (ev <= 0 || (ev & (POLLERR | POLLHUP | POLLNVAL)))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

bool Channel::write(const void* bytes, std::size_t n)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    if (m_byteTime.count() == 0)
        return writeNow(p, n);
    // Each piece is handed over when its last byte would have left a real line. The times run
    // from one start, so a sleep that overshoots does not slow the pieces after it.
    m_lineFreeAt = std::max(Clock::now(), m_lineFreeAt);
    while (n > 0) {
        const std::size_t piece = std::min(n, m_chunk);
        // The schedule advances by each piece's line time: 11 bytes at 115200 baud add about 955
        // µs.
        m_lineFreeAt += m_byteTime * piece;
        if (!sleepUntil(m_lineFreeAt) || !writeNow(p, piece))
            return false;
        p += piece;
        n -= piece;
    }
    return true;
}

bool Channel::stopRequested() const
{
    pollfd fd{m_wakeFd, POLLIN, 0};
    // A zero time-out only checks whether the wake descriptor is readable, which means stop.
    return ::poll(&fd, 1, 0) > 0;
}

bool Channel::sleepUntil(Clock::time_point t) const
{
    for (;;) {
        if (Clock::now() >= t)
            return !stopRequested();
        pollfd fd{m_wakeFd, POLLIN, 0};
        const timespec ts = toTimespec(t - Clock::now());
        const int n = ::ppoll(&fd, 1, &ts, nullptr);
        // The wake descriptor became readable: the simulator is stopping.
        if (n > 0)
            return false;
        if (n == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace sim
