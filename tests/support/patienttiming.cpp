/*
 * Polls for real at most patienceMs; only a wait that times out or fails moves the virtual clock
 * by the nominal ms.
 */
#include "tests/support/patienttiming.h"

#include <poll.h>

namespace testsupport {

int PatientTiming::waitFd(int fd, short events, unsigned ms)
{
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(patienceMs));
    if (r > 0)
        return p.revents;
    advance(ms);
    return r == 0 ? 0 : -1;
}

} // namespace testsupport
