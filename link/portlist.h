#pragma once
// The serial ports present on this machine, from sysfs.

#include <string>
#include <vector>

namespace lnk {

// Device paths ("/dev/ttyUSB0") of the ttys in `sysClassTty` that have a device behind them,
// sorted by name with numbers compared as numbers (ttyS2 before ttyS10). Legacy 8250 ports
// that report no UART are left out; a port that exists but is busy or not ours is kept.
std::vector<std::string> EnumeratePorts(const std::string& sysClassTty = "/sys/class/tty",
                                        const std::string& devDir = "/dev");

// True when `a` sorts before `b` with runs of digits compared by value.
bool portNameLess(const std::string& a, const std::string& b);

} // namespace lnk
