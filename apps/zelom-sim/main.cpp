// zelom-sim: a simulated ZELOM controller for tests, demos and engineers without hardware.
// Serves until SIGINT or SIGTERM; prints where it listens on standard output.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <getopt.h>
#include <sys/prctl.h>
#include <string>

#include "sim/controllerkeys.h"
#include "sim/seal.h"
#include "sim/server.h"
#include "zelom_version.h"

namespace {

void usage(std::FILE* out)
{
    std::fputs(
        "Usage: zelom-sim [options]\n"
        "A simulated ZELOM controller: the device side of the frame protocol over TCP on\n"
        "127.0.0.1 and over a pseudo-terminal. Prints \"tcp 127.0.0.1:PORT\" and \"pty PATH\".\n"
        "\n"
        "  --device FILE          device description file (see docs/simulator.md)\n"
        "  --port N               TCP port, 0 = any free port (default 0)\n"
        "  --no-tcp               do not serve TCP\n"
        "  --no-pty               do not serve a pseudo-terminal\n"
        "  --baud N               pace the pseudo-terminal at N baud, 8N1 (default: unpaced)\n"
        "  --record FILE          write what the device receives to FILE\n"
        "  --no-seal              the electronic seal does not answer (status 2112)\n"
        "faults:\n"
        "  --corrupt-block N      damage download block N the first time it is sent\n"
        "  --stray-byte N         send a stray 0x00 before the device's N-th frame\n"
        "  --no-answer K          give no answer to the first K requests\n"
        "  --accept-delay MS      take TCP connections only MS milliseconds after the start\n"
        "  --drop-at-frame N      drop the link when the N-th frame comes in\n"
        "  --drop-after-sent N    drop the link after the device sent its N-th frame\n"
        "  --refuse-block N       answer upload block N with q (refuse the upload)\n"
        "\n"
        "  --help                 this text\n"
        "  --version              the version\n",
        out);
}

// Accepts only plain decimal digits: checking the first character rejects an empty text, a leading
// space and a sign (strtoul would turn "-1" into a huge value). Checking `end` rejects trailing
// characters, and errno catches overflow. For example, "70000" with max 65535 parses but fails the
// bound.
bool number(const char* text, unsigned long max, unsigned long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtoul(text, &end, 10);
    return *text >= '0' && *text <= '9' && *end == '\0' && errno == 0 && out <= max;
}

} // namespace

int main(int argc, char** argv)
{
    // The values start at 256 so that they never equal a short-option character or the '?' that
    // getopt_long returns for an unknown option; the empty short-option string below allows long
    // options only.
    enum { Device = 256, Port, NoTcp, NoPty, Baud, RecordFile, Corrupt, Stray, NoAnswer, AcceptDelay, DropAt,
           DropAfter, Refuse, Help, Version, NoSeal };
    static const option longOptions[] = {
        {"device", required_argument, nullptr, Device},
        {"port", required_argument, nullptr, Port},
        {"no-tcp", no_argument, nullptr, NoTcp},
        {"no-pty", no_argument, nullptr, NoPty},
        {"baud", required_argument, nullptr, Baud},
        {"record", required_argument, nullptr, RecordFile},
        {"corrupt-block", required_argument, nullptr, Corrupt},
        {"stray-byte", required_argument, nullptr, Stray},
        {"no-answer", required_argument, nullptr, NoAnswer},
        {"accept-delay", required_argument, nullptr, AcceptDelay},
        {"drop-at-frame", required_argument, nullptr, DropAt},
        {"drop-after-sent", required_argument, nullptr, DropAfter},
        {"refuse-block", required_argument, nullptr, Refuse},
        {"no-seal", no_argument, nullptr, NoSeal},
        {"help", no_argument, nullptr, Help},
        {"version", no_argument, nullptr, Version},
        {nullptr, 0, nullptr, 0},
    };

    // Line pacing sleeps for tens of microseconds at a time; the default 50 us
    // timer slack would slow a paced line by several per cent.
    prctl(PR_SET_TIMERSLACK, 1UL);

    sim::ServerOptions options;
    options.pty = true;
    std::string devicePath;
    bool seal = true;
    for (int c; (c = getopt_long(argc, argv, "", longOptions, nullptr)) != -1;) {
        unsigned long v = 0;
        // Every option that takes a number is checked here, before the switch. '?' is excluded
        // because optarg means nothing for an unknown option, which goes on to the default case.
        const bool numeric = c != Device && c != RecordFile && c != NoTcp && c != NoPty && c != Help && c != Version
            && c != NoSeal && c != '?';
        // The 0x7FFFFFFF bound keeps every value within an int, because the block numbers below
        // are cast to int; the port bound fits the 16-bit field.
        if (numeric && !number(optarg, c == Port ? 65535 : 0x7FFFFFFF, v)) {
            std::fprintf(stderr, "zelom-sim: bad number \"%s\"\n", optarg);
            return 2;
        }
        switch (c) {
        case Device: devicePath = optarg; break;
        case Port: options.port = static_cast<std::uint16_t>(v); break;
        case NoTcp: options.tcp = false; break;
        case NoPty: options.pty = false; break;
        case Baud: options.baud = static_cast<unsigned>(v); break;
        case RecordFile: options.recordPath = optarg; break;
        case Corrupt: options.faults.corruptBlock = static_cast<int>(v); break;
        case Stray: options.faults.strayBeforeFrame = static_cast<unsigned>(v); break;
        case NoAnswer: options.faults.noAnswer = static_cast<unsigned>(v); break;
        case AcceptDelay: options.faults.acceptDelayMs = static_cast<unsigned>(v); break;
        case DropAt: options.faults.dropAtFrame = static_cast<unsigned>(v); break;
        case DropAfter: options.faults.dropAfterSent = static_cast<unsigned>(v); break;
        case Refuse: options.faults.refuseBlock = static_cast<int>(v); break;
        case NoSeal: seal = false; break;
        case Help: usage(stdout); return 0;
        case Version: std::printf("zelom-sim %s\n", ZELOM_VERSION_TEXT); return 0;
        default: usage(stderr); return 2;
        }
    }
    // Any argument left after the options is an error: the program takes no operands.
    if (optind < argc) {
        std::fprintf(stderr, "zelom-sim: unexpected argument \"%s\"\n", argv[optind]);
        return 2;
    }
    if (!options.tcp && !options.pty) {
        std::fputs("zelom-sim: --no-tcp and --no-pty leave nothing to serve\n", stderr);
        return 2;
    }

    // Without "--device", the server runs with a default-constructed description.
    sim::DeviceConfig config;
    if (!devicePath.empty()) {
        std::string error;
        auto loaded = sim::DeviceConfig::load(devicePath, error);
        if (!loaded) {
            std::fprintf(stderr, "zelom-sim: %s\n", error.c_str());
            return 1;
        }
        config = std::move(*loaded);
    }

    // Block the stop signals before the server thread starts, so only sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the signal mask, so this must come before server.start. Ignoring SIGPIPE
    // makes a write to a dropped peer fail with an error instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    sim::ControllerSetup controller;
    {
        std::string error;
        // This must run before the config is moved into the server below, since it reads
        // config.controllerKeys and config.baseDir.
        if (!sim::applyControllerKeys(config.controllerKeys, config.baseDir, controller, error)) {
            std::fprintf(stderr, "zelom-sim: %s\n", error.c_str());
            return 1;
        }
    }

    sim::Server server(std::move(config), options);
    // The handlers are installed on the device after the server is built and before it starts, so
    // the first request already finds them.
    sim::installControllerHandlers(server.device(), controller.profile);
    sim::installFlashHandlers(server.device(), controller.profile, controller.flash);
    // The demo seal's times lie around the start; the device file's command.2314, command.2315
    // and upload.2306 entries make its shift, restart and synchronisation fail.
    sim::SealOptions sealOptions = sim::demoSeal(static_cast<std::uint32_t>(std::time(nullptr)));
    // "--no-seal" keeps the demo seal's times but makes the seal absent.
    sealOptions.present = seal;
    sim::installSealHandlers(server.device(), sealOptions);
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "zelom-sim: %s\n", error.c_str());
        return 1;
    }
    // The addresses are printed only after start succeeded; with "--port 0", server.port() is
    // presumably the port that was actually taken.
    if (options.tcp)
        std::printf("tcp 127.0.0.1:%u\n", server.port());
    if (options.pty)
        std::printf("pty %s\n", server.ptyPath().c_str());
    // When standard output is a pipe it is fully buffered, and the process then blocks in sigwait
    // indefinitely, so without this flush a reader would never see the addresses.
    std::fflush(stdout);

    int signal = 0;
    // Returns on the first SIGINT or SIGTERM; both lead to the same stop and exit code 0.
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
