/*
 * Shared helpers for the service commands. They pull arguments out of a string vector piece by
 * piece, so whatever remains can be rejected as unexpected. They parse bounded numbers, connect to
 * a device while leaving the link open, and add a failure message when an operation failed without
 * one. A command typically calls takeDevice first, then takeOption or takeFlag for its own
 * options, checks that nothing is left, snapshots front.errorsShown() before the device operation
 * and passes that count to explainSilentFailure afterwards. AnsweringPrompt wraps the terminal
 * prompt and remembers whether any question was declined.
 */
#include "servicecommand.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace cli {

int usageError(Frontend& front, const char* name, const std::string& error)
{
    std::fprintf(front.view().stream(), "quillon-cli %s: %s\n", name, error.c_str());
    return kExitUsage;
}

bool takeDevice(Frontend& front, const char* name, const std::vector<std::string>& args, DeviceOptions& device,
                std::vector<std::string>& rest, const std::vector<std::string>& valueOptions)
{
    std::string error;
    if (parseDeviceOptions(args, device, rest, error, valueOptions))
        return true;
    usageError(front, name, error);
    return false;
}

// Removes every occurrence, so a repeated flag is accepted.
bool takeFlag(std::vector<std::string>& args, const char* flag)
{
    bool found = false;
    for (auto it = args.begin(); it != args.end();) {
        if (*it == flag) {
            it = args.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found;
}

bool takeOption(std::vector<std::string>& args, const char* option, std::optional<std::string>& value,
                std::string& error)
{
    const std::string name = option;
    // Only the first occurrence is taken, in either the spaced or the "=" form. A repeat stays in
    // `args`. The spaced form takes the next argument whatever it is, even another option.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return false;
            }
            value = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            return true;
        }
        // rfind from position 0 is a prefix test, so "--port=8080" yields "8080".
        if (args[i].rfind(name + "=", 0) == 0) {
            value = args[i].substr(name.size() + 1);
            args.erase(args.begin() + static_cast<long>(i));
            return true;
        }
    }
    return true;
}

bool parseWhole(const std::string& text, long min, long max, long& out)
{
    char* end = nullptr;
    errno = 0;
    // errno is cleared so that an out-of-range value (ERANGE) is caught. The empty check is needed
    // because on "" strtol stops at the terminator. strtol also accepts leading whitespace and a
    // sign.
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < min || v > max)
        return false;
    out = v;
    return true;
}

bool connectDevice(CliSession& s, Frontend& front)
{
    if (!s.ConnectAndIdentify(true)) {
        front.view().finishLine();
        return false;
    }
    // Closes the connect step as a success. The link stays open for the command's own operation.
    s.EndOperation(true, false);
    return true;
}

void explainSilentFailure(Frontend& front, unsigned errorsBefore, const std::string& what)
{
    // Adds a message only when no error message was shown since `errorsBefore` was taken.
    if (front.errorsShown() == errorsBefore)
        front.view().message("Не выполнено: " + what, TerminalView::Kind::Error);
}

bool AnsweringPrompt::askYesNo(const std::string& text, bool defaultYes)
{
    if (!m_yes) {
        const bool yes = m_terminal.askYesNo(text, defaultYes);
        // `m_declined` stays set once any question is answered No.
        m_declined = m_declined || !yes;
        return yes;
    }
    // With --yes, the question is still shown as a message, with the automatic answer appended.
    messageBox(text + "\r\n    -> Да (--yes)", session::Icon::Question);
    return true;
}

std::string AnsweringPrompt::chooseFile(const std::string& defaultName, session::FileFilter filter, bool save)
{
    // A set path answers without asking. An empty path, from the terminal chooser, counts as
    // declined.
    std::string path = m_file ? *m_file : m_terminal.chooseFile(defaultName, filter, save);
    m_declined = m_declined || path.empty();
    return path;
}

std::string withNewlines(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR immediately followed by LF is dropped. A lone CR is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

}  // namespace cli
