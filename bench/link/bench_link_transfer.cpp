// Upload and download of 4 MiB between the programmer's frame layer and zelom-sim, over TCP
// loopback and over a pseudo-terminal, on real time. The floor is the sum of the protocol's own
// fixed pauses during the transfer (on TCP, 1 ms after every write); the ratio is the measured
// time over that floor. A paced pseudo-terminal at 115200 and 230400 baud shows the share of the
// line rate a smaller transfer gets.

#include <sys/prctl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "link/fwsend_driver_com.h"
#include "link/fwsend_driver_tcp.h"
#include "link/fwsend_win.h"
#include "link/systemtiming.h"
#include "sim/server.h"

namespace {

// Real time that also adds up the fixed pauses asked for.
class CountingTiming : public lnk::CTiming {
public:
    void pause(unsigned ms) override
    {
        m_paused += ms;
        const auto t0 = std::chrono::steady_clock::now();
        m_real.pause(ms);
        m_slept += std::chrono::steady_clock::now() - t0;
    }
    int waitFd(int fd, short events, unsigned ms) override { return m_real.waitFd(fd, events, ms); }
    void idle(unsigned ms) override { m_real.idle(ms); }
    std::time_t now() override { return m_real.now(); }
    std::uint64_t paused() const { return m_paused; }
    // What the pauses really took: the system's sleeps overshoot, more so on a busy machine.
    double slept() const { return std::chrono::duration<double>(m_slept).count(); }
    void reset()
    {
        m_paused = 0;
        m_slept = {};
    }

private:
    lnk::CSystemTiming m_real;
    std::uint64_t m_paused = 0;
    std::chrono::steady_clock::duration m_slept{};
};

// Shows nothing; the transfer runs to the end.
class QuietProgress : public lnk::CProgressSink {
public:
    void setCaption(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void restart() override {}
    void showProgress(unsigned, const std::string&) override {}
    void showError(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
};

struct Result {
    bool ok = false;
    double seconds = 0;
    double floorSeconds = 0;
    double sleptSeconds = 0;
};

enum class Transport { Tcp, Pty };

class Bench {
public:
    Bench(Transport transport, unsigned baud, const std::string& download)
    {
        sim::DeviceConfig config;
        config.replies[2007] = sim::CannedReply{'F', 1012, 0, download};
        config.progressSteps = 0;
        sim::ServerOptions o;
        o.tcp = transport == Transport::Tcp;
        o.pty = transport == Transport::Pty;
        o.baud = baud;
        m_server = std::make_unique<sim::Server>(std::move(config), o);
        std::string error;
        if (!m_server->start(error)) {
            std::fprintf(stderr, "simulator: %s\n", error.c_str());
            return;
        }
        if (transport == Transport::Tcp)
            m_driver = std::make_unique<lnk::CFWSend_Driver_TCP>();
        else
            m_driver = std::make_unique<lnk::CFWSend_Driver_COM>();
        m_fw.setLink(m_driver.get(), &m_progress, &m_timing);
        m_open = transport == Transport::Tcp ? m_driver->Open("127.0.0.1:" + std::to_string(m_server->port()), 0)
                                             : m_driver->Open(m_server->ptyPath(), baud ? baud : 230400);
    }

    bool open() const { return m_open; }

    Result upload(const std::string& data)
    {
        return measure([&] {
            return m_fw.SendData(1013, reinterpret_cast<const std::uint8_t*>(data.data()),
                                 static_cast<std::uint32_t>(data.size()), 0)
                && m_fw.WaitCompletion(nullptr, 1013);
        });
    }

    Result download(std::size_t expected)
    {
        return measure([&] {
            std::int64_t size = 0;
            auto data = m_fw.RequestData(2007, 0, 1012, size);
            return data && size == static_cast<std::int64_t>(expected);
        });
    }

private:
    template <typename F>
    Result measure(F transfer)
    {
        Result r;
        m_timing.reset();
        const auto t0 = std::chrono::steady_clock::now();
        r.ok = transfer();
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r.floorSeconds = static_cast<double>(m_timing.paused()) / 1000.0;
        r.sleptSeconds = m_timing.slept();
        return r;
    }

    CountingTiming m_timing;
    QuietProgress m_progress;
    lnk::CFWSend_win m_fw;
    std::unique_ptr<sim::Server> m_server;
    std::unique_ptr<lnk::CFWSend_Driver> m_driver;
    bool m_open = false;
};

std::string pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return s;
}

void report(const char* what, const char* line, std::size_t bytes, const Result& r, unsigned baud)
{
    const double mbps = r.seconds > 0 ? static_cast<double>(bytes) / r.seconds / 1e6 : 0;
    std::printf("%-9s %-11s %8zu %8.3f %7.3f %8.3f %6.2f %8.3f %6.2f", what, line, bytes, r.seconds, mbps,
                r.floorSeconds, r.floorSeconds > 0 ? r.seconds / r.floorSeconds : 0.0, r.sleptSeconds,
                r.sleptSeconds > 0 ? r.seconds / r.sleptSeconds : 0.0);
    if (baud)
        std::printf("   line share %.0f %%", 100.0 * static_cast<double>(bytes) * 10.0 / baud / r.seconds);
    std::printf("%s\n", r.ok ? "" : "   FAILED");
}

} // namespace

int main(int argc, char** argv)
{
    // The default 50 us timer slack stretches every 1 ms pause; the floor assumes none.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    const std::string only = argc > 1 ? argv[1] : "";
    // floor: the nominal fixed pauses; slept: what those pauses really took here.
    std::printf("%-9s %-11s %8s %8s %7s %8s %6s %8s %6s\n", "transfer", "line", "bytes", "seconds", "MB/s",
                "floor s", "ratio", "slept s", "ratio");
    const std::size_t big = 4u * 1024u * 1024u;
    const std::string bigData = pattern(big);
    bool allOk = true;
    struct Run {
        Transport transport;
        unsigned baud;
        std::size_t size;
        const char* name;
    };
    const Run runs[] = {
        {Transport::Tcp, 0, big, "tcp"},
        {Transport::Pty, 0, big, "pty"},
        {Transport::Pty, 115200, 32768, "pty 115200"},
        {Transport::Pty, 230400, 65536, "pty 230400"},
    };
    for (const auto& run : runs) {
        if (!only.empty() && std::string(run.name).find(only) == std::string::npos)
            continue;
        const std::string data = bigData.substr(0, run.size);
        Bench bench(run.transport, run.baud, data);
        if (!bench.open()) {
            std::printf("%s: cannot open the link\n", run.name);
            return 1;
        }
        const Result up = bench.upload(data);
        report("upload", run.name, data.size(), up, run.baud);
        const Result down = bench.download(data.size());
        report("download", run.name, data.size(), down, run.baud);
        allOk = allOk && up.ok && down.ok;
    }
    return allOk ? 0 : 1;
}
