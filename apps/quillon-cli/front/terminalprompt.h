// Message boxes, Yes/No questions and the file chooser on the terminal.
// Without a terminal on standard input a question is answered "No" and the
// file chooser is cancelled, so an unattended run never waits for a person.
#pragma once

#include <cstdio>
#include <string>

#include "front/terminalview.h"
#include "session/prompt.h"

namespace cli {

class TerminalPrompt : public session::CPrompt {
public:
    // in: where answers are read from, nullptr when nobody can answer.
    TerminalPrompt(TerminalView& view, std::FILE* in);

    void messageBox(const std::string& text, session::Icon icon) override;
    bool askYesNo(const std::string& text, bool defaultYes) override;
    std::string chooseFile(const std::string& defaultName, session::FileFilter filter, bool save) override;

    // Error boxes shown so far: lets the batch runner tell whether a failed
    // task already said why.
    unsigned errorCount() const { return m_errors; }

private:
    bool readLine(std::string& line);

    TerminalView& m_view;
    std::FILE* m_in;
    unsigned m_errors = 0;
};

}  // namespace cli
