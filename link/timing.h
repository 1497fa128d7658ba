#pragma once
// The timing seam: every fixed pause of the device link, every bounded wait for input and
// "now" go through one object, so tests can run them fast. The session owns one and hands it
// to the frame layer, the drivers and the progress sink.

#include <cstdint>
#include <ctime>

namespace lnk {

class CTiming {
public:
    virtual ~CTiming() = default;

    // A fixed pause of the protocol (1, 10, 50, 100, 500, 1200, 5000 ms).
    virtual void pause(unsigned ms) = 0;

    // Waits up to `ms` for `events` (POLLIN, POLLOUT) on `fd` and returns as soon as one is
    // there: poll's revents, 0 after the time-out, -1 on a poll error.
    virtual int waitFd(int fd, short events, unsigned ms) = 0;

    // An idle wait where there is nothing to poll (in-memory links).
    virtual void idle(unsigned ms) = 0;

    // Calendar time in whole seconds.
    virtual std::time_t now() = 0;
};

// The process-wide real clock, the default wherever no timing was set.
CTiming& systemTiming();

} // namespace lnk
