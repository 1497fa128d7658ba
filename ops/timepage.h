#pragma once
// The device clock operations behind the time dialog. The session's time zone
// (m_timeZone) is how many hours the shown time is ahead of the device clock.

#include "ops/devicetime.h"

namespace session { class CMyBaseConnect; }

namespace ops {

class CBaseDlgTime;

// *Refresh time page*: reads the device clock and fills the session's device and PC
// time texts and their difference; hands the shown device time to `dialog` (may be null).
bool refreshTimePage(session::CMyBaseConnect& s, CBaseDlgTime* dialog);
// *Set device time*: `shown` is the time as the user sees it; it becomes the fields
// sent to the device (zone taken off, never before 2000). True when the frame was sent.
bool setDeviceTime(session::CMyBaseConnect& s, ClockFields& shown);

} // namespace ops
