// What the window would show, written to a terminal stream (standard error):
// captions, status lines, message boxes, and progress as a bar redrawn in
// place on a terminal or as plain lines at every tenth otherwise. Texts are
// UTF-8; the "\r\n" of message texts becomes a plain line break.
#pragma once

#include <cstdio>
#include <string>

namespace cli {

class TerminalView {
public:
    // interactive: the stream is a terminal (bar redrawn with "\r").
    TerminalView(std::FILE* out, bool interactive);

    void caption(const std::string& text);
    void status(const std::string& text);
    void progress(unsigned percent, const std::string& timeText);
    void restart();
    // A message box: the text on its own line(s) after a marker for the icon.
    enum class Kind { Error, Information, Question, Warning };
    void message(const std::string& text, Kind kind);
    // Ends a bar line still open and writes a status still held back, so
    // other output starts on a fresh line.
    void finishLine();

    bool interactive() const { return m_interactive; }
    std::FILE* stream() const { return m_out; }

    // "\r\n" and a lone "\r" become "\n".
    static std::string plainText(const std::string& text);
    // A bar of `width` cells for the percentage, e.g. "[#####-----]".
    static std::string bar(unsigned percent, unsigned width);

private:
    std::FILE* m_out;
    bool m_interactive;
    bool m_barOpen = false;
    int m_lastTenth = -1;
    std::string m_lastStatus;
    // A status is held until the next output: an error report sets the status
    // and then shows the same text in a box, which should print once.
    std::string m_pendingStatus;
    bool m_hasPending = false;
    void flushPending();
    void closeBar();
};

}  // namespace cli
