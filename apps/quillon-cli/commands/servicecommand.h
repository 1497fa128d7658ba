// What the service commands (log, serial-flash, netparams, time, restart) share:
// reading their device and options, connecting as the window's connect button does,
// and a prompt that takes the answers given on the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "front/clisession.h"
#include "front/command.h"
#include "session/prompt.h"

namespace cli {

// Prints "quillon-cli NAME: ERROR" on standard error; returns kExitUsage.
int usageError(Frontend& front, const char* name, const std::string& error);

// Takes the device options out of args; the rest stays in `rest`. The
// command's options that take a value are named so that their value is not
// taken for the device. False after reporting a usage error.
bool takeDevice(Frontend& front, const char* name, const std::vector<std::string>& args, DeviceOptions& device,
                std::vector<std::string>& rest, const std::vector<std::string>& valueOptions = {});

// Takes "--flag" out of args; true when it was there.
bool takeFlag(std::vector<std::string>& args, const char* flag);
// Takes "--option VALUE" (or "--option=VALUE") out of args. False with `error`
// set when the option has no value.
bool takeOption(std::vector<std::string>& args, const char* option, std::optional<std::string>& value,
                std::string& error);

// A whole decimal number from min to max, nothing else in the text.
bool parseWhole(const std::string& text, long min, long max, long& out);

// Connects and identifies, then ends that operation; the link stays open.
bool connectDevice(CliSession& s, Frontend& front);

// Says that `what` was not done when the operation failed without a message of its
// own (a request the device ignores fails silently), so a run never fails in silence.
void explainSilentFailure(Frontend& front, unsigned errorsBefore, const std::string& what);

// The terminal prompt, with Yes for every question when `yes` is set and the
// file chooser answered by `path` (when given) instead of a question.
class AnsweringPrompt : public session::CPrompt {
public:
    AnsweringPrompt(session::CPrompt& terminal, bool yes) : m_terminal(terminal), m_yes(yes) {}

    void setFile(std::string path) { m_file = std::move(path); }
    void messageBox(const std::string& text, session::Icon icon) override { m_terminal.messageBox(text, icon); }
    bool askYesNo(const std::string& text, bool defaultYes) override;
    std::string chooseFile(const std::string& defaultName, session::FileFilter filter, bool save) override;

    // The user said No or chose no file.
    bool declined() const { return m_declined; }

private:
    session::CPrompt& m_terminal;
    bool m_yes;
    std::optional<std::string> m_file;
    bool m_declined = false;
};

// CR LF line ends as a terminal shows them.
std::string withNewlines(const std::string& text);

}  // namespace cli
