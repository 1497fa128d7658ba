// quillon-cli info DEVICE: connect and identify as the window's connect
// button does, then print the identification and the FLASH file table.
#include <cstdio>

#include "front/clisession.h"
#include "front/command.h"
#include "front/devicereport.h"

namespace cli {
namespace {

// Reads the device options. Anything left over is a usage error. When parseDeviceOptions itself
// fails, its error is printed. Otherwise `error` is still empty and `rest` is non-empty, so the
// first stray argument is named.
int runInfo(Frontend& front, const std::vector<std::string>& args) {
    DeviceOptions device;
    std::vector<std::string> rest;
    std::string error;
    if (!parseDeviceOptions(args, device, rest, error) || !rest.empty()) {
        if (error.empty()) error = "unexpected argument " + rest.front();
        std::fprintf(front.view().stream(), "quillon-cli info: %s\n", error.c_str());
        return kExitUsage;
    }
    CliSession s(front);
    s.useDevice(device);
    if (!s.ConnectAndIdentify(true)) {
        front.view().finishLine();
        return kExitFailed;
    }
    // Ends the connect operation as a success. finishLine then ends the progress line, so the
    // report starts on a line of its own. The link is closed only after everything is printed.
    s.EndOperation(true, false);
    front.view().finishLine();
    std::fputs(identificationText(s).c_str(), front.out());
    std::fputs("\nФайлы во FLASH:\n", front.out());
    std::fputs(fileTableText(s.m_fileList).c_str(), front.out());
    s.CloseLink();
    return kExitOk;
}

const CommandRegistration registration({
    "info",
    "<device> [-s <baud>]",
    "connect, identify and print the identification, serial numbers, MAC address, model,\n"
    "      device time and the FLASH file table",
    runInfo,
});

}  // namespace
}  // namespace cli
