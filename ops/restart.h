#pragma once
// Restarting the device. The link is closed afterwards whatever happened, since a
// restarted device drops it anyway.

namespace session { class CMyBaseConnect; }

namespace ops {

// *Restart device* as a whole operation; true when the device reported the restart done.
bool restartDevice(session::CMyBaseConnect& s);

} // namespace ops
