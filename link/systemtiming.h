#pragma once
// Real time: pauses sleep, waits poll, now is the system clock.
// The link's counted waits ("read, wait 1 ms after a miss") are short on Linux, where a 1 ms
// wait lasts 1 ms; setWaitFloor(16) lets each such wait last up to 16 ms, the timer tick the
// counts were first tuned against, for slow devices. Waits still end when input arrives.

#include "link/timing.h"

namespace lnk {

class CSystemTiming : public CTiming {
public:
    void pause(unsigned ms) override;
    int waitFd(int fd, short events, unsigned ms) override;
    void idle(unsigned ms) override;
    std::time_t now() override;

    void setWaitFloor(unsigned ms) { m_waitFloor = ms; }
    unsigned waitFloor() const { return m_waitFloor; }

private:
    unsigned m_waitFloor = 0;
};

} // namespace lnk
