#pragma once
// The service features of a simulated device (configured by ServiceConfig): system logs of
// the processor and its coprocessors, the serial FLASH files, the programmer's network
// parameters, setting the clock and restarting.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/serviceconfig.h"

namespace sim {

class Device;

void installLogService(Device& device);
void installSerialFlashService(Device& device);
void installDeviceServices(Device& device); // network parameters, clock set, restart

inline void installServiceHandlers(Device& device)
{
    installLogService(device);
    installSerialFlashService(device);
    installDeviceServices(device);
}

// The log a selector answers with: binary ("HEX ", time in ns, 24-byte records) or
// Windows-1251 text without a final NUL. Task names tell which log it is ("main", "cop3").
std::string simulatedLog(const LogSetup& setup, std::uint32_t selector, std::uint64_t nowNs);
// Data cut into `parts` pieces of nearly equal size (never more pieces than bytes).
std::vector<std::string> splitParts(const std::string& data, unsigned parts);

} // namespace sim
