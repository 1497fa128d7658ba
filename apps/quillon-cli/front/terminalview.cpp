/*
 * Writes messages, captions, status lines and progress to one stream. A status line is held
 * pending and printed only when something else arrives, so repeated or superseded statuses cost
 * nothing. On a terminal the progress bar is redrawn in place; otherwise one line is printed per
 * tenth of progress. finishLine ends any pending status or open bar, and every other output goes
 * through it or flushPending first.
 */
#include "front/terminalview.h"

namespace cli {

TerminalView::TerminalView(std::FILE* out, bool interactive) : m_out(out), m_interactive(interactive) {}

// "\r\n" and a lone "\r" both become one "\n": "a\r\nb" gives "a\nb".
std::string TerminalView::plainText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string TerminalView::bar(unsigned percent, unsigned width) {
    if (percent > 100) percent = 100;
    // 45% of 30 gives 13 '#' and 17 '-', inside brackets.
    const unsigned full = percent * width / 100;
    std::string out;
    out.reserve(width + 2);
    out += '[';
    out.append(full, '#');
    out.append(width - full, '-');
    out += ']';
    return out;
}

// The interactive bar is written without a newline, so it must be ended before any other output.
void TerminalView::closeBar() {
    if (m_barOpen) {
        std::fputs("\n", m_out);
        m_barOpen = false;
    }
}

void TerminalView::flushPending() {
    if (!m_hasPending) return;
    m_hasPending = false;
    closeBar();
    // Printed indented three blanks, below any bar that was open.
    std::fprintf(m_out, "   %s\n", plainText(m_pendingStatus).c_str());
}

void TerminalView::finishLine() {
    flushPending();
    closeBar();
    std::fflush(m_out);
}

void TerminalView::caption(const std::string& text) {
    finishLine();
    std::fprintf(m_out, "== %s\n", plainText(text).c_str());
    // Forgetting the last status lets the same status print again under the new caption.
    m_lastStatus.clear();
    std::fflush(m_out);
}

void TerminalView::status(const std::string& text) {
    // The same status set again (each block of a transfer, say) adds nothing.
    if (text == m_lastStatus) return;
    m_lastStatus = text;
    flushPending();
    m_pendingStatus = text;
    m_hasPending = true;
}

void TerminalView::restart() {
    finishLine();
    // Resetting the tenth makes non-interactive progress print again from the first value.
    m_lastTenth = -1;
}

void TerminalView::progress(unsigned percent, const std::string& timeText) {
    if (percent > 100) percent = 100;
    flushPending();
    if (m_interactive) {
        // "\r\033[K" returns to the start of the line and clears it before the bar is redrawn.
        std::fprintf(m_out, "\r\033[K   %s %3u%%  %s", bar(percent, 30).c_str(), percent, timeText.c_str());
        m_barOpen = true;
    } else {
        // Tenths run 0..10, so 5% and 9% print once together (as 5%), and 100% gets its own line.
        const int tenth = static_cast<int>(percent / 10);
        if (tenth == m_lastTenth) return;
        m_lastTenth = tenth;
        std::fprintf(m_out, "   %3u%%  %s\n", percent, timeText.c_str());
    }
    std::fflush(m_out);
}

void TerminalView::message(const std::string& text, Kind kind) {
    // A message repeating the held status replaces it instead of printing the text twice.
    if (m_hasPending && m_pendingStatus == text) m_hasPending = false;
    finishLine();
    const char* marker = "[!]";
    switch (kind) {
        case Kind::Error: marker = "[!]"; break;
        case Kind::Information: marker = "[i]"; break;
        case Kind::Question: marker = "[?]"; break;
        case Kind::Warning: marker = "[!]"; break;
    }
    std::string body = plainText(text);
    // Continuation lines line up under the first.
    std::string indented;
    for (std::size_t i = 0; i < body.size(); ++i) {
        indented += body[i];
        // Four blanks after each inner newline line continuation lines up with the text after the
        // marker. Blank lines and the end stay unindented.
        if (body[i] == '\n' && i + 1 < body.size() && body[i + 1] != '\n') indented += "    ";
    }
    std::fprintf(m_out, "%s %s\n", marker, indented.c_str());
    std::fflush(m_out);
}

}  // namespace cli
