#pragma once

#include "link/fasttiming.h"

namespace testsupport {

// Pauses cost nothing and only move a virtual clock; a wait for input lasts
// up to `patienceMs` of real time whatever its nominal length, ending as soon
// as input arrives, so a simulator thread on a loaded machine (sanitizers,
// two cores) still answers within the protocol's short waits.
class PatientTiming : public lnk::CFastTiming {
public:
    int waitFd(int fd, short events, unsigned ms) override;
    unsigned patienceMs = 20;
};

} // namespace testsupport
