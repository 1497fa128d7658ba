#pragma once
// Real time: pauses sleep, waits poll, now is the system clock.

#include "link/timing.h"

namespace lnk {

class CSystemTiming : public CTiming {
public:
    void pause(unsigned ms) override;
    int waitFd(int fd, short events, unsigned ms) override;
    void idle(unsigned ms) override;
    std::time_t now() override;
};

} // namespace lnk
