// What every quillon-cli run is wired to: the terminal view on standard
// error, the prompt answering from the terminal (or "No"), the progress sink,
// and the stream for results (standard output).
#pragma once

#include <cstdio>

#include "front/terminalprogress.h"
#include "front/terminalprompt.h"
#include "front/terminalview.h"
#include "link/timing.h"

namespace cli {

class Frontend {
public:
    // err: messages and progress; in: answers (nullptr: nobody to ask);
    // out: what a command prints as its result.
    Frontend(std::FILE* err, bool errIsTerminal, std::FILE* in, std::FILE* out);

    // Standard streams, looking at which of them are terminals.
    Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    TerminalView& view() { return m_view; }
    TerminalPrompt& prompt() { return m_prompt; }
    TerminalProgress& progress() { return m_progress; }
    std::FILE* out() const { return m_out; }

    // Error boxes and reported errors so far.
    unsigned errorsShown() const { return m_prompt.errorCount() + m_progress.errorCount(); }

    // Every pause of the sessions the commands build (nullptr: real time).
    // Tests and benchmarks put a fast clock here.
    void setTiming(lnk::CTiming* timing) { m_timing = timing; }
    lnk::CTiming* timing() const { return m_timing; }

private:
    TerminalView m_view;
    TerminalPrompt m_prompt;
    TerminalProgress m_progress;
    std::FILE* m_out;
    lnk::CTiming* m_timing = nullptr;
};

}  // namespace cli
