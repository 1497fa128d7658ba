/*
 * Carries the link over a non-blocking TCP socket. Open parses the address and connects in slices
 * so a cancel is noticed; attach takes over an existing socket instead. Write, Read and ReadByte
 * ask cancelled() first. On a cancel or a hard error they close the socket, so later reads and
 * writes fail until Open or attach runs again. Reads never block: an empty socket gives 0 after a
 * short wait for input.
 */
#include "link/fwsend_driver_tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "link/progresssink.h"

namespace lnk {

namespace {

// A peer that takes no data for this long while we wait for room ends the write.
constexpr unsigned kWriteRetryMs = 20;
// Counts EAGAIN answers, not time: a wait that ends early because room appeared still uses one
// retry.
constexpr unsigned kWriteRetries = 1000; // 20 s, like the connect

} // namespace

bool CFWSend_Driver_TCP::parseAddress(const std::string& text, std::uint32_t& address, std::uint16_t& port)
{
    std::string host = text;
    port = kDefaultPort;
    const auto colon = text.find(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        port = static_cast<std::uint16_t>(std::strtoul(text.c_str() + colon + 1, nullptr, 10));
    }
    in_addr a{};
    // inet_aton returns 0 for anything it cannot parse, which includes host names because no
    // lookup is done.
    if (host.empty() || ::inet_aton(host.c_str(), &a) == 0)
        return false;
    address = a.s_addr;
    return true;
}

bool CFWSend_Driver_TCP::cancelled()
{
    // With no sink, nothing counts as a cancel.
    return m_progress && !m_progress->isRunning();
}

void CFWSend_Driver_TCP::closeSocket()
{
    if (m_socket < 0)
        return;
    ::shutdown(m_socket, SHUT_RDWR);
    ::close(m_socket);
    m_socket = -1;
}

bool CFWSend_Driver_TCP::Open(const std::string& text, std::uint32_t)
{
    // Reopening drops any earlier connection first.
    closeSocket();
    m_open = false;
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    if (!parseAddress(text, address, port))
        return false;
    // Non-blocking, so connect returns at once with EINPROGRESS and the wait below can be sliced.
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return false;

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = address;
    bool connected = false;
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        // Up to 200 slices of 100 ms; the sink is asked between slices, so a cancel ends the
        // connect within about one slice.
        for (unsigned slice = 0; slice < kConnectSlices; ++slice) {
            const int ev = m_timing->waitFd(m_socket, POLLOUT, kConnectSliceMs);
            if (ev < 0)
                break;
            if (ev > 0) {
                int error = 0;
                socklen_t len = sizeof error;
                // Writability alone does not prove success: SO_ERROR holds the connect result, and
                // POLLERR or POLLHUP also count as failure.
                connected = ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0
                    && !(ev & (POLLERR | POLLHUP));
                break;
            }
            if (cancelled())
                break;
        }
    }
    if (!connected) {
        closeSocket();
        return false;
    }
    const int on = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const timeval receive{1, 0};
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive);
    m_open = true;
    return true;
}

void CFWSend_Driver_TCP::attach(int fd)
{
    closeSocket();
    m_socket = fd;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on); // fails harmlessly on a socket pair
    m_open = true;
}

void CFWSend_Driver_TCP::Close()
{
    m_open = false;
    if (m_socket < 0)
        return;
    ::shutdown(m_socket, SHUT_WR);
    ::shutdown(m_socket, SHUT_RD);
    ::close(m_socket);
    m_socket = -1;
}

long CFWSend_Driver_TCP::Write(const std::uint8_t* data, std::size_t size)
{
    if (m_socket < 0)
        return -1;
    // Nothing to send is not an error and skips the pause.
    if (!data || size == 0)
        return 0;
    if (cancelled()) {
        closeSocket();
        return -1;
    }
    long result = -1;
    for (unsigned retry = 0;; ++retry) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE; the branch
        // below closes the socket on it.
        const ssize_t n = ::send(m_socket, data, size, MSG_NOSIGNAL);
        if (n >= 0) {
            result = static_cast<long>(n);
            break;
        }
        if (errno == EINTR)
            continue;
        // Only a full send buffer is retried; any other error, the retry limit or a cancel closes
        // the socket and returns -1.
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || retry >= kWriteRetries || cancelled()) {
            closeSocket();
            break;
        }
        m_timing->waitFd(m_socket, POLLOUT, kWriteRetryMs);
    }
    // The device side expects a breath after each write; this pause sets the transfer floor.
    m_timing->pause(1);
    return result;
}

long CFWSend_Driver_TCP::Read(std::uint8_t* buffer, std::size_t max)
{
    if (!buffer || max == 0) {
        // A null or empty buffer acts as a 1 ms pause.
        m_timing->pause(1);
        return 0;
    }
    if (m_socket < 0)
        return -1;
    if (cancelled()) {
        closeSocket();
        return -1;
    }
    const ssize_t n = ::recv(m_socket, buffer, max, MSG_DONTWAIT);
    if (n > 0)
        return static_cast<long>(n);
    // recv returning 0 means the peer closed, reported as failure rather than as no data.
    if (n == 0)
        return -1;
    // No data yet: wait up to 1 ms for some and report 0, so callers can poll in a loop.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
        waitInput(1);
        return 0;
    }
    return -1;
}

bool CFWSend_Driver_TCP::ReadByte(std::uint8_t& byte)
{
    if (m_socket < 0)
        return false;
    if (cancelled()) {
        closeSocket();
        return false;
    }
    // Never waits; a closed peer and "no data yet" both give false.
    return ::recv(m_socket, &byte, 1, MSG_DONTWAIT) == 1;
}

bool CFWSend_Driver_TCP::waitInput(unsigned ms)
{
    if (m_socket < 0)
        return false;
    return m_timing->waitFd(m_socket, POLLIN, ms) > 0;
}

} // namespace lnk
