#pragma once
// Timing for tests and demos: fixed pauses and idle waits cost nothing and only move a virtual
// clock; waits on a descriptor still return as soon as input is there, but wait at most
// waitLimit() ms of real time (0 = only look). "now" is a fixed start plus the virtual clock.

#include <cstdint>
#include <map>

#include "link/timing.h"

namespace lnk {

class CFastTiming : public CTiming {
public:
    explicit CFastTiming(std::time_t start = 1700000000, unsigned waitLimitMs = 0);

    void pause(unsigned ms) override;
    int waitFd(int fd, short events, unsigned ms) override;
    void idle(unsigned ms) override;
    std::time_t now() override;

    void setWaitLimit(unsigned ms) { m_waitLimit = ms; }
    unsigned waitLimit() const { return m_waitLimit; }
    void advance(std::uint64_t ms) { m_elapsedMs += ms; }

    // Virtual milliseconds spent in pauses and waits since construction.
    std::uint64_t elapsedMs() const { return m_elapsedMs; }
    // How many fixed pauses of each length were asked for.
    const std::map<unsigned, unsigned>& pauses() const { return m_pauses; }
    unsigned pauseCount(unsigned ms) const;

private:
    std::time_t m_start;
    unsigned m_waitLimit;
    std::uint64_t m_elapsedMs = 0;
    std::map<unsigned, unsigned> m_pauses;
};

} // namespace lnk
