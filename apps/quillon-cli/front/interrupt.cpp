#include "front/interrupt.h"

#include <csignal>
#include <signal.h>

namespace cli {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void onInterrupt(int signo) {
    if (g_interrupted) {
        std::signal(signo, SIG_DFL);
        std::raise(signo);
        return;
    }
    g_interrupted = 1;
}

}  // namespace

void installInterruptHandler() {
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a read from the terminal returns EINTR on Ctrl-C.
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool interrupted() { return g_interrupted != 0; }
void clearInterrupt() { g_interrupted = 0; }
void raiseInterrupt() { g_interrupted = 1; }

}  // namespace cli
