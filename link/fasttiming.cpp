/*
 * Implements the virtual clock: pauses and idle waits only add to the elapsed count, and now()
 * moves one second per thousand virtual milliseconds.
 */
#include "link/fasttiming.h"

#include <poll.h>

#include <algorithm>

namespace lnk {

CFastTiming::CFastTiming(std::time_t start, unsigned waitLimitMs) : m_start(start), m_waitLimit(waitLimitMs)
{
}

void CFastTiming::pause(unsigned ms)
{
    ++m_pauses[ms];
    m_elapsedMs += ms;
}

int CFastTiming::waitFd(int fd, short events, unsigned ms)
{
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::min(ms, m_waitLimit)));
    if (r > 0)
        return p.revents;
    // A timeout or poll error charges the full requested ms to the virtual clock, though the real
    // wait was capped by the limit.
    m_elapsedMs += ms;
    return r == 0 ? 0 : -1;
}

void CFastTiming::idle(unsigned ms)
{
    m_elapsedMs += ms;
}

std::time_t CFastTiming::now()
{
    return m_start + static_cast<std::time_t>(m_elapsedMs / 1000);
}

unsigned CFastTiming::pauseCount(unsigned ms) const
{
    auto it = m_pauses.find(ms);
    return it == m_pauses.end() ? 0 : it->second;
}

} // namespace lnk
