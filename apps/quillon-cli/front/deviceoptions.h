// How a single-operation command names its device: a TCP address
// "A.B.C.D[:port]" or a serial device path ("/dev/ttyUSB0") with a speed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

struct DeviceOptions {
    bool serial = false;
    std::string address;          // TCP: as the settings value, "A.B.C.D[:port]"
    std::string port;             // serial: device path
    std::uint32_t speed = 115200; // serial: bits per second
};

// Takes the device (first positional argument, or "-d"/"--device") and
// "-s"/"--speed" out of args; what is left stays in `rest` for the command.
// The command's options that take a value are named in `valueOptions`, so
// that their value is never taken for the device ("log -c 2 10.0.0.5").
// A value that starts with "/" (or "./") is a serial port, anything else a
// TCP address. False with a message in `error` when the device is missing or
// a value is malformed.
bool parseDeviceOptions(const std::vector<std::string>& args, DeviceOptions& device,
                        std::vector<std::string>& rest, std::string& error,
                        const std::vector<std::string>& valueOptions = {});

// Usage text of the options above, for --help.
extern const char kDeviceOptionsHelp[];

}  // namespace cli
