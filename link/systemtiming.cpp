#include "link/systemtiming.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace lnk {

void CSystemTiming::pause(unsigned ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int CSystemTiming::waitFd(int fd, short events, unsigned ms)
{
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::max(ms, m_waitFloor)));
    if (r > 0)
        return p.revents;
    if (r == 0)
        return 0;
    // A signal (Ctrl-C in a front end) ends the wait early; the caller's loop asks for cancel.
    return errno == EINTR ? 0 : -1;
}

void CSystemTiming::idle(unsigned ms)
{
    pause(ms);
}

std::time_t CSystemTiming::now()
{
    return std::time(nullptr);
}

CTiming& systemTiming()
{
    static CSystemTiming timing;
    return timing;
}

} // namespace lnk
