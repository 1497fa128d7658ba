/*
 * Splits a command's arguments into the device choice and the rest. It recognises -d/--device and
 * -s/--speed, and the first bare argument stands for the device. The command's own value options
 * and their values are passed through untouched. The device text then selects serial (a path) or
 * TCP (anything else).
 */
#include "front/deviceoptions.h"

#include <algorithm>
#include <cstdlib>

namespace cli {

const char kDeviceOptionsHelp[] =
    "<device> is an IPv4 address with an optional port (192.168.0.10, 192.168.0.10:8080; port 80\n"
    "when none is given) or a serial port path (/dev/ttyUSB0) with -s/--speed <baud> (default 115200).\n";

namespace {

// Accepts plain decimal 1..4000000. Empty text, zero, values above the limit and trailing
// characters ("115200x") are rejected.
bool parseSpeed(const std::string& text, std::uint32_t& speed) {
    if (text.empty()) return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (*end != '\0' || v == 0 || v > 4000000) return false;
    speed = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace

bool parseDeviceOptions(const std::vector<std::string>& args, DeviceOptions& device,
                        std::vector<std::string>& rest, std::string& error,
                        const std::vector<std::string>& valueOptions) {
    std::string where;
    bool haveDevice = false;
    rest.clear();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument as the option's value, advancing i past it. Fails naming the
        // option when none follows.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // An explicit -d replaces an earlier bare device, and the last -d wins.
        if (a == "-d" || a == "--device") {
            if (!value(where)) return false;
            haveDevice = true;
        } else if (a == "-s" || a == "--speed") {
            std::string s;
            if (!value(s)) return false;
            // The speed is stored even when the device turns out to be a TCP address.
            if (!parseSpeed(s, device.speed)) {
                error = "bad speed: " + s;
                return false;
            }
        } else if (std::find(valueOptions.begin(), valueOptions.end(), a) != valueOptions.end()) {
            // The command's option and its value, whatever the value looks like.
            rest.push_back(a);
            // An option given last with no value goes to rest alone, for the command's own parser
            // to reject.
            if (i + 1 < args.size()) rest.push_back(args[++i]);
        } else if (!haveDevice && !a.empty() && a[0] != '-') {
            where = a;
            haveDevice = true;
        } else {
            rest.push_back(a);
        }
    }
    // "-d ''" counts as no device.
    if (!haveDevice || where.empty()) {
        error = "no device given";
        return false;
    }
    // Only a leading "/" or "./" means serial: "./ttyS0" is a port, while "dev/ttyUSB0" is treated
    // as a TCP address.
    if (where[0] == '/' || where.compare(0, 2, "./") == 0) {
        device.serial = true;
        device.port = where;
    } else {
        device.serial = false;
        device.address = where;
    }
    return true;
}

}  // namespace cli
