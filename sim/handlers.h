#pragma once
// The request handlers every simulated device has: the value query (identification and the
// device file's values), the clock reply, the device file's canned replies and completions,
// uploads, and "not supported" (status 2112) for any other command.

namespace sim {

class Device;

void installBaseHandlers(Device& device);

} // namespace sim
