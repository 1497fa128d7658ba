// quillon-cli netparams DEVICE [options]: the network parameters of the device's
// programmer, printed, or written from options or from a settings file.
#include <cstdio>

#include "ops/netparams.h"
#include "servicecommand.h"

namespace cli {
namespace {

constexpr const char* kName = "netparams";

std::string dotted(std::uint32_t a)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
    return buf;
}

std::string paramsText(const ops::NetParams& p)
{
    std::string out;
    out += "Порт:                 " + std::to_string(p.port) + "\n";
    out += "IP адрес:             " + dotted(p.address) + "\n";
    out += "Маска сети:           " + dotted(p.mask) + "\n";
    out += "Шлюз:                 " + dotted(p.gateway) + "\n";
    // A diagnostic address of 0 means no diagnostic interface. Its mask and gateway are then not
    // printed.
    if (p.diagAddress == 0)
        return out + "Diag:                 нет\n";
    out += "Diag IP адрес:        " + dotted(p.diagAddress) + "\n";
    out += "Diag маска сети:      " + dotted(p.diagMask) + "\n";
    out += "Diag шлюз:            " + dotted(p.diagGateway) + "\n";
    return out;
}

// The pointer to member lets one loop parse all six address options and one loop store them into a
// NetParams.
struct AddressOption {
    const char* name;
    std::uint32_t ops::NetParams::*field;
};

constexpr AddressOption kAddressOptions[] = {
    {"--address", &ops::NetParams::address},       {"--mask", &ops::NetParams::mask},
    {"--gateway", &ops::NetParams::gateway},       {"--diag-address", &ops::NetParams::diagAddress},
    {"--diag-mask", &ops::NetParams::diagMask},    {"--diag-gateway", &ops::NetParams::diagGateway},
};

// A whole dotted quad, each part 0-255.
bool parseAddress(const std::string& text, std::uint32_t& out)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255
        || d > 255)
        return false;
    out = a << 24 | b << 16 | c << 8 | d;
    return true;
}

int runNetParams(Frontend& front, const std::vector<std::string>& args)
{
    DeviceOptions device;
    std::vector<std::string> rest;
    // Lists every option that takes a value, so takeDevice does not take those values for the
    // device.
    std::vector<std::string> valueOptions{"--from-settings", "--port"};
    for (const AddressOption& option : kAddressOptions)
        valueOptions.push_back(option.name);
    if (!takeDevice(front, kName, args, device, rest, valueOptions))
        return kExitUsage;

    // What to change, as the dialog's fields would be edited.
    std::string error;
    std::optional<std::string> settings, port;
    std::vector<std::pair<const AddressOption*, std::uint32_t>> changes;
    if (!takeOption(rest, "--from-settings", settings, error) || !takeOption(rest, "--port", port, error))
        return usageError(front, kName, error);
    for (const AddressOption& option : kAddressOptions) {
        std::optional<std::string> value;
        if (!takeOption(rest, option.name, value, error))
            return usageError(front, kName, error);
        std::uint32_t address = 0;
        if (value && !parseAddress(*value, address))
            return usageError(front, kName, std::string("bad address for ") + option.name + ": " + *value);
        // Only options actually given are recorded, in the order of kAddressOptions. They are
        // applied later, after the settings file, so they override it.
        if (value)
            changes.emplace_back(&option, address);
    }
    const bool noDiag = takeFlag(rest, "--no-diag");
    if (!rest.empty())
        return usageError(front, kName, "unexpected argument " + rest.front());
    long portNumber = 0;
    if (port && !parseWhole(*port, 0, 65535, portNumber))
        return usageError(front, kName, "bad port " + *port);
    // Any change option turns the command into a write. With none, the parameters are only read
    // and printed.
    const bool write = settings || port || !changes.empty() || noDiag;

    CliSession s(front);
    // The settings file is loaded before connecting. An unreadable file is therefore a usage error
    // that never touches the device.
    if (settings && !s.LoadSettings(*settings, {}))
        return usageError(front, kName, "cannot read the settings file " + *settings);
    s.useDevice(device);
    if (!connectDevice(s, front))
        return kExitFailed;

    ops::NetParams p;
    const unsigned errors = front.errorsShown();
    s.BeginOperation();
    // The current parameters are always read first. In a write, fields not given keep their device
    // values.
    bool ok = ops::readNetParams(s, p);
    s.EndOperation(ok, false);
    if (ok && write) {
        // The settings file replaces the whole struct read from the device. The port and address
        // options are then applied on top, and --no-diag clears the diagnostic fields last.
        if (settings)
            p = ops::settingsNetParams(s);
        if (port)
            p.port = static_cast<std::uint32_t>(portNumber);
        for (const auto& [option, value] : changes)
            p.*(option->field) = value;
        if (noDiag)
            p.diagAddress = p.diagMask = p.diagGateway = 0;
        s.BeginOperation();
        ok = ops::writeNetParams(s, p);
        s.EndOperation(ok, true);
        if (ok)
            p.port = p.port == 0 ? 80 : p.port;
    }
    front.view().finishLine();
    s.CloseLink();
    if (!ok) {
        // The caption depends only on whether a write was requested. A failed read during a write
        // request is therefore reported as a write.
        explainSilentFailure(front, errors, write ? "Запись параметров программатора" : "Чтение параметров программатора");
        return kExitFailed;
    }
    std::fputs(paramsText(p).c_str(), front.out());
    return kExitOk;
}

const CommandRegistration registration({
    kName,
    "<device> [--address A] [--mask M] [--gateway G] [--port P] [--diag-address A]\n"
    "      [--diag-mask M] [--diag-gateway G] [--no-diag] [--from-settings <Ravelin.xml>]",
    "print the network parameters of the device's programmer; with options, change them and\n"
    "      write them (the settings file gives WriterConfig and DiagConfig, options override it)",
    runNetParams,
});

}  // namespace
}  // namespace cli
