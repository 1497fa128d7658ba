/*
 * Runs the simulated device on a thread of its own. start opens a self-pipe, then a loopback TCP
 * listener and/or a pseudo-terminal, and run polls them all. run takes one TCP connection at a
 * time and passes each readable channel to serve, which hands frames to the Device. stop writes
 * one byte to the pipe to end the loop, and closeAll then releases every descriptor and resets it
 * to -1, so a second stop or the destructor finds nothing left to close. A late accept can fill
 * the listen backlog with the server's own connection until a configured delay passes.
 */
#include "sim/server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "sim/channel.h"
#include "sim/exchange.h"

namespace sim {

namespace {

constexpr int kBacklog = 8;

std::string systemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Resetting to -1 makes repeated calls skip descriptors that are already closed.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace

Server::Server(DeviceConfig config, ServerOptions options)
    : m_device(std::move(config)), m_options(std::move(options)), m_faults(m_options.faults)
{
}

Server::~Server()
{
    stop();
}

bool Server::start(std::string& error)
{
    if (m_thread.joinable()) {
        error = "already running";
        return false;
    }
    if (!m_options.tcp && !m_options.pty) {
        error = "neither TCP nor a pseudo-terminal to serve";
        return false;
    }
    // The record file is opened before the pipe, so a failure here has nothing to close.
    if (!m_options.recordPath.empty() && !m_record.openFile(m_options.recordPath)) {
        error = systemError(m_options.recordPath.c_str());
        return false;
    }
    // The pipe must exist before openPty, whose Channel takes its read end; any later failure goes
    // through closeAll.
    if (::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = systemError("pipe");
        return false;
    }
    if ((m_options.tcp && !openTcp(error)) || (m_options.pty && !openPty(error))) {
        closeAll();
        return false;
    }
    // Runs only after openTcp has stored m_port, which plugBacklog connects to; this matters when
    // port 0 let the kernel pick one.
    if (m_options.tcp && m_options.faults.acceptDelayMs > 0)
        plugBacklog();
    m_thread = std::thread(&Server::run, this);
    return true;
}

void Server::stop()
{
    if (m_thread.joinable()) {
        const char b = 1;
        // Makes fds[0] readable, so run breaks out of ppoll and join returns; the pipe is
        // nonblocking, so the write cannot hang.
        [[maybe_unused]] const auto n = ::write(m_wake[1], &b, 1);
        m_thread.join();
    }
    closeAll();
}

bool Server::openTcp(std::string& error)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listen < 0) {
        error = systemError("socket");
        return false;
    }
    // Lets bind reuse a port still held in TIME_WAIT by an earlier run.
    const int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = loopback(m_options.port);
    socklen_t len = sizeof a;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        error = systemError(("127.0.0.1:" + std::to_string(m_options.port)).c_str());
        return false;
    }
    // getsockname reads back the port actually bound, the kernel's choice when options.port is 0.
    if (::listen(m_listen, kBacklog) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        error = systemError("listen");
        return false;
    }
    m_port = ntohs(a.sin_port);
    return true;
}

bool Server::openPty(std::string& error)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        error = systemError("posix_openpt");
        return false;
    }
    char name[128];
    // The master is made nonblocking so that reading from it never stalls the poll loop.
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0
        || ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
        error = systemError("pseudo-terminal");
        ::close(master);
        return false;
    }
    m_pty = std::make_unique<Channel>(master, Channel::Transport::Pty, m_wake[0], m_options.baud);
    m_ptyPath = name;
    // The slave is opened here both to keep it open and to switch it to raw mode below.
    m_ptySlave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (m_ptySlave < 0 || ::tcgetattr(m_ptySlave, &tio) != 0) {
        error = systemError(name);
        return false;
    }
    // Raw from the start: a line discipline that echoes would send the device's bytes back to it
    // before the programmer has set the line up.
    ::cfmakeraw(&tio);
    if (::tcsetattr(m_ptySlave, TCSANOW, &tio) != 0) {
        error = systemError(name);
        return false;
    }
    return true;
}

// A late accept: while our own connection fills a zero backlog, the kernel drops the
// programmer's SYN, so its connect stays pending as with a device that does not answer yet.
// It completes at the programmer's next SYN retry after the delay.
void Server::plugBacklog()
{
    ::listen(m_listen, 0);
    // If the plug cannot connect it is closed, m_plug stays -1, and run then polls the listener
    // without waiting for a deadline.
    m_plug = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopback(m_port);
    if (m_plug >= 0 && ::connect(m_plug, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
        closeFd(m_plug);
}

void Server::unplugBacklog()
{
    // Accepts the plug's queued connection and closes both ends, then restores the backlog so the
    // programmer's retried SYN can be queued.
    int peer = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    closeFd(peer);
    closeFd(m_plug);
    ::listen(m_listen, kBacklog);
}

void Server::closeAll()
{
    m_conn.reset();
    m_pty.reset();
    closeFd(m_ptySlave);
    closeFd(m_plug);
    closeFd(m_listen);
    closeFd(m_wake[0]);
    closeFd(m_wake[1]);
}

void Server::run()
{
    using Clock = Channel::Clock;
    // The delay counts from the start of the thread, not from the first connect attempt.
    const auto plugUntil = Clock::now() + std::chrono::milliseconds(m_options.faults.acceptDelayMs);
    for (;;) {
        pollfd fds[4];
        nfds_t n = 0;
        fds[n++] = {m_wake[0], POLLIN, 0};
        // The listener is polled only while no connection is open and the plug is gone, so a
        // second client waits in the backlog until the current one closes.
        const int listenAt = m_listen >= 0 && !m_conn && m_plug < 0 ? static_cast<int>(n) : -1;
        if (listenAt >= 0)
            fds[n++] = {m_listen, POLLIN, 0};
        const int connAt = m_conn ? static_cast<int>(n) : -1;
        if (connAt >= 0)
            fds[n++] = {m_conn->fd(), POLLIN, 0};
        const int ptyAt = m_pty ? static_cast<int>(n) : -1;
        if (ptyAt >= 0)
            fds[n++] = {m_pty->fd(), POLLIN, 0};

        // Without a wake-up to wait for, no time-out at all.
        auto wait = std::chrono::nanoseconds::max();
        if (m_pty) {
            // A programmer's open sets exclusive use on the terminal, and with our own slave
            // descriptor open no last close clears it: clear it ourselves so the programmer
            // can open the path again (its advisory lock still keeps a second instance out).
            ::ioctl(m_ptySlave, TIOCNXCL);
            // The 200 ms time-out makes the TIOCNXCL clearing repeat regularly for as long as the
            // pty exists.
            wait = std::chrono::milliseconds(200);
        }
        // Shrinks the time-out to whatever remains of the delay, clamped at zero; e.g. a 1500 ms
        // delay with 400 ms gone waits at most 1.1 s.
        if (m_plug >= 0)
            wait = std::min(wait, std::max(std::chrono::nanoseconds::zero(),
                                           std::chrono::duration_cast<std::chrono::nanoseconds>(plugUntil - Clock::now())));
        // Splits the wait into seconds and nanoseconds, e.g. 200 ms becomes {0, 200000000}.
        timespec ts{static_cast<time_t>(wait.count() / 1000000000), static_cast<long>(wait.count() % 1000000000)};
        timespec* timeout = wait == std::chrono::nanoseconds::max() ? nullptr : &ts;
        // A signal retries the poll; any other error ends the thread.
        if (::ppoll(fds, n, timeout, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        // Checked after every wake-up, including a time-out, so the unplug happens once the
        // deadline has passed.
        if (m_plug >= 0 && Clock::now() >= plugUntil)
            unplugBacklog();
        if (listenAt >= 0 && fds[listenAt].revents) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                const int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                m_conn = std::make_unique<Channel>(fd, Channel::Transport::Tcp, m_wake[0]);
                m_record.add("open tcp");
            }
        }
        if (connAt >= 0 && fds[connAt].revents) {
            // Frames that came before a hang-up are still answered (as far as the socket lets us).
            const bool alive = m_conn->fill();
            serve(*m_conn);
            // The connection is dropped when fill reports a hang-up or serve left the channel
            // closed, and the listener is polled again on the next round.
            if (!alive || !m_conn->isOpen()) {
                m_record.add("close tcp");
                m_conn.reset();
            }
        }
        if (ptyAt >= 0 && fds[ptyAt].revents) {
            const bool alive = m_pty->fill();
            serve(*m_pty);
            // The pty channel is dropped only when fill fails; after that only the pipe and TCP
            // are polled.
            if (!alive)
                m_pty.reset();
        }
    }
}

// Creates a fresh Exchange for each readable event and handles frames for as long as readFrame
// yields them.
void Server::serve(Channel& channel)
{
    Exchange exchange(channel, m_device, m_faults, m_record);
    while (auto frame = exchange.readFrame(channel.readyAt())) {
        const bool request = frame->kind == lnk::kind::Command || frame->kind == lnk::kind::File;
        // Only Command and File frames count as requests; a swallowed one gets no handling at all.
        if (request && m_faults.swallowRequest())
            continue;
        m_device.handle(exchange, *frame);
        // Stops at once when the exchange was dropped or the channel closed, leaving any remaining
        // input unread.
        if (exchange.dropped() || !channel.isOpen())
            break;
    }
}

} // namespace sim
