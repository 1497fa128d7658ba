// Writing firmware to zelom-sim through the whole session: a 4 MiB main
// program over TCP, and a 256 KiB image over a pseudo-terminal whose
// simulator side paces its bytes at 115200 and 230400 baud (8N1). Reports the
// upload time from the F header to the last 'o' and compares it with its
// floor: on TCP the 1 ms pause after every write, on serial the line rate.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <sys/prctl.h>
#include <unistd.h>

#include "ops/firmwarewrite.h"
#include "ops/imagekind.h"
#include "session/mybaseconnect.h"
#include "sim/controller.h"
#include "sim/flash.h"
#include "sim/server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Timestamps the upload: the block timer's restart is taken just before the
// F header goes out, and the last progress of that timer follows the last 'o'.
class TimingSink : public lnk::CProgressSink {
    struct Segment {
        Clock::time_point start, last;
        std::vector<double> blocks;
    };

public:
    void setCaption(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void restart() override {
        m_segments.push_back({Clock::now(), Clock::now(), {}});
    }
    void showProgress(unsigned, const std::string&) override {
        if (m_segments.empty()) return;
        const auto now = Clock::now();
        Segment& s = m_segments.back();
        s.blocks.push_back(std::chrono::duration<double>(now - s.last).count());
        s.last = now;
    }
    void showError(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }

    // The segment with the most progress updates is the upload (one per block).
    const Segment* upload() const {
        const Segment* best = nullptr;
        for (const Segment& s : m_segments)
            if (!best || s.blocks.size() > best->blocks.size()) best = &s;
        return best;
    }
    double uploadSeconds() const {
        const Segment* s = upload();
        return s ? std::chrono::duration<double>(s->last - s->start).count() : 0;
    }
    // The median time of one block; on a busy machine it shows the line's own
    // pace apart from the blocks a scheduling delay stretched.
    double medianBlockSeconds() const {
        const Segment* s = upload();
        if (!s || s->blocks.size() < 2) return 0;
        std::vector<double> d(s->blocks.begin() + 1, s->blocks.end());  // the first includes the F header
        std::sort(d.begin(), d.end());
        return d[d.size() / 2];
    }
    void clear() { m_segments.clear(); }

private:
    std::vector<Segment> m_segments;
};

class BenchSession : public session::CMyBaseConnect {
public:
    void OnBeforeOpenLink() override {}
};

std::string writeImage(const std::filesystem::path& path, std::size_t size) {
    std::mt19937 rng(42);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(rng());
    const std::string tag = std::string("ZELOM:334i,bench") + '\0';
    bytes.replace(0, tag.size(), tag);
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

struct Result {
    bool ok = false;
    double seconds = 0;
    double medianBlock = 0;
};

Result run(sim::ServerOptions options, const std::string& image, std::uint32_t speed) {
    sim::Server server({}, options);
    sim::ControllerProfile profile;
    profile.table = sim::ControllerProfile::Table::Extended;
    sim::installControllerHandlers(server.device(), profile);
    sim::installFlashHandlers(server.device(), profile);
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return {};
    }
    TimingSink sink;
    BenchSession s;
    s.setProgress(&sink);
    if (options.tcp) {
        s.m_transport = session::kTransportNetwork;
        s.m_address = "127.0.0.1:" + std::to_string(server.port());
    } else {
        s.m_transport = session::kTransportSerial;
        s.m_serialPort = server.ptyPath();
        s.m_serialSpeed = speed;
    }
    if (!s.ConnectAndIdentify(false)) {
        std::fprintf(stderr, "could not connect\n");
        return {};
    }
    s.EndOperation(true, false);
    sink.clear();
    Result r;
    r.ok = ops::writeImage(s, ops::writeCodeOf(ops::kMain), image);
    r.seconds = sink.uploadSeconds();
    r.medianBlock = sink.medianBlockSeconds();
    s.CloseLink();
    server.stop();
    return r;
}

}  // namespace

int main() {
    // As quillon-cli and zelom-sim do: short pauses and line pacing end on time
    // (the simulator's thread inherits this).
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    const auto dir = std::filesystem::temp_directory_path() / ("zelom-bench-fw-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    int failures = 0;

    {
        const std::size_t size = 4u << 20;
        const std::string image = writeImage(dir / "main4m.ldr", size);
        sim::ServerOptions options;
        const Result r = run(options, image, 0);
        const std::size_t blocks = (size + 2047) / 2048;
        // One write for the F header, then two per block (the D frame and its bytes).
        const double floor = (1 + 2.0 * blocks) / 1000.0;
        std::printf("tcp    4 MiB upload: %.3f s, %.2f MB/s, floor %.3f s, %.2fx the floor (target <= 1.2x); "
                    "median block %.3f ms, %.2fx%s\n",
                    r.seconds, size / r.seconds / 1e6, floor, r.seconds / floor, r.medianBlock * 1000,
                    r.medianBlock / 0.002, r.ok ? "" : "  WRITE FAILED");
        failures += !r.ok;
    }
    for (const unsigned baud : {115200u, 230400u}) {
        const std::size_t size = 256u << 10;
        const std::string image = writeImage(dir / "main256k.ldr", size);
        sim::ServerOptions options;
        options.tcp = false;
        options.pty = true;
        options.baud = baud;
        const Result r = run(options, image, baud);
        const double line = size * 10.0 / baud;  // the payload alone at 10 bits a byte
        const double blockLine = 512 * 10.0 / baud;
        std::printf("serial 256 KiB at %6u baud: %.3f s, %.1f%% of the line rate (target >= 95%%); "
                    "median block %.2f ms, %.1f%%%s\n",
                    baud, r.seconds, 100.0 * line / r.seconds, r.medianBlock * 1000,
                    100.0 * blockLine / r.medianBlock, r.ok ? "" : "  WRITE FAILED");
        failures += !r.ok;
    }
    std::filesystem::remove_all(dir);
    return failures ? 1 : 0;
}
