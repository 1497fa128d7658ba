#pragma once
// What the time dialog offers the time operations: a place to put the device time
// (already corrected by the zone) after each reading.

#include "ops/devicetime.h"

namespace ops {

class CBaseDlgTime {
public:
    virtual ~CBaseDlgTime() = default;
    virtual void showDeviceTime(const ClockFields& shown) = 0;
};

} // namespace ops
