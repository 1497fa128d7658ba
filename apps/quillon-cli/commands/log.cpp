// quillon-cli log DEVICE [-c N] [-o FILE]: the system log of the main processor or
// of coprocessor N (numbered 1 to the count, as the window's list shows them).
#include <cstdio>

#include "ops/logdecoder.h"
#include "ops/systemlog.h"
#include "servicecommand.h"

namespace cli {
namespace {

constexpr const char* kName = "log";

// The log as the viewer's "Сохранить" would store it: UTF-8 with CR LF line ends.
bool saveText(const std::string& path, const std::string& text)
{
    // The file is opened in binary mode, so the CR LF line ends in the log text are written byte
    // for byte without newline translation.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The close is checked as well as the write, because buffered data can still fail to reach the
    // file when it is closed. Success needs both a complete write and a clean close.
    return std::fclose(f) == 0 && ok;
}

int runLog(Frontend& front, const std::vector<std::string>& args)
{
    DeviceOptions device;
    std::vector<std::string> rest;
    // The command's own value options are named here so that their values are not taken for the
    // device.
    if (!takeDevice(front, kName, args, device, rest, {"-c", "--coprocessor", "-o", "--output"}))
        return kExitUsage;
    std::optional<std::string> coprocessor, output;
    std::string error;
    // The long and short spellings fill the same optional, so "-c" given after "--coprocessor"
    // wins. Each takeOption removes only the first match, so a repeated option stays in `rest` and
    // is rejected below.
    if (!takeOption(rest, "--coprocessor", coprocessor, error) || !takeOption(rest, "-c", coprocessor, error)
        || !takeOption(rest, "--output", output, error) || !takeOption(rest, "-o", output, error))
        return usageError(front, kName, error);
    if (!rest.empty())
        return usageError(front, kName, "unexpected argument " + rest.front());
    // `listed` stays 0 for the main processor. A coprocessor number is first range-checked as 1 to
    // 15 without a device. The device's real count is checked after connecting, for example "-c 3"
    // on a device reporting 2.
    long listed = 0;
    if (coprocessor && !parseWhole(*coprocessor, 1, 15, listed))
        return usageError(front, kName, "bad coprocessor number " + *coprocessor);

    CliSession s(front);
    s.useDevice(device);
    if (!connectDevice(s, front))
        return kExitFailed;
    if (static_cast<unsigned long>(listed) > s.m_coprocessors) {
        s.CloseLink();
        return usageError(front, kName,
                          "the device has " + std::to_string(s.m_coprocessors) + " coprocessor(s), not " +
                              std::to_string(listed));
    }
    // Counts the error messages shown so far. explainSilentFailure can then tell whether readLog
    // reported its own failure.
    const unsigned errors = front.errorsShown();
    // The third argument is true only when a coprocessor was chosen.
    const ops::LogRead log = ops::readLog(s, ops::logSelector(static_cast<unsigned>(listed), s.m_coprocessors), listed != 0);
    front.view().finishLine();
    s.CloseLink();
    if (!log.ok) {
        explainSilentFailure(front, errors, "Чтение системного лога");
        return kExitFailed;
    }
    // With -o the text is saved unchanged, with CR LF kept. When printed, CR LF becomes LF and a
    // final newline is added if the text lacks one.
    if (output) {
        if (!saveText(*output, log.text)) {
            front.prompt().messageBox("Ошибка открытия файла!", session::Icon::Error);
            return kExitFailed;
        }
        return kExitOk;
    }
    const std::string text = withNewlines(log.text);
    std::fputs(text.c_str(), front.out());
    if (!text.empty() && text.back() != '\n')
        std::fputc('\n', front.out());
    return kExitOk;
}

const CommandRegistration registration({
    kName,
    "<device> [-c|--coprocessor <n>] [-o|--output <file>]",
    "read the system log of the main processor or of coprocessor n (1 to the count the device\n"
    "      reports) and print it, or save it to a file (UTF-8, CR LF)",
    runLog,
});

}  // namespace
}  // namespace cli
