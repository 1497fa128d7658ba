// quillon-cli restart DEVICE: restart the device, as the window's button does.
#include "ops/restart.h"
#include "servicecommand.h"

namespace cli {
namespace {

constexpr const char* kName = "restart";

// Rejects any argument beyond the device options before connecting. Returns kExitOk only when
// restartDevice reports success.
int runRestart(Frontend& front, const std::vector<std::string>& args)
{
    DeviceOptions device;
    std::vector<std::string> rest;
    if (!takeDevice(front, kName, args, device, rest))
        return kExitUsage;
    if (!rest.empty())
        return usageError(front, kName, "unexpected argument " + rest.front());
    CliSession s(front);
    s.useDevice(device);
    if (!connectDevice(s, front))
        return kExitFailed;
    // Snapshot of the error count. A "Не выполнено" message is added only when the restart fails
    // without an error message of its own.
    const unsigned errors = front.errorsShown();
    const bool ok = ops::restartDevice(s);
    front.view().finishLine();
    if (ok)
        front.view().message("Выполнено", TerminalView::Kind::Information);
    else
        explainSilentFailure(front, errors, "Перезапуск");
    return ok ? kExitOk : kExitFailed;
}

const CommandRegistration registration({
    kName,
    "<device>",
    "restart the device and wait for it to report the restart; the link is closed afterwards",
    runRestart,
});

}  // namespace
}  // namespace cli
