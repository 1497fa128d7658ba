/*
 * Shows message boxes through the terminal view and reads Yes/No answers and file paths from the
 * input stream. Only Error boxes are counted for Frontend::errorsShown. Without an input stream,
 * or once interrupted, questions answer "No" and file choices are empty.
 */
#include "front/terminalprompt.h"

#include <cerrno>

#include "front/interrupt.h"

namespace cli {

namespace {

// An icon outside the four listed is shown as an error.
TerminalView::Kind kindOf(session::Icon icon) {
    switch (icon) {
        case session::Icon::Error: return TerminalView::Kind::Error;
        case session::Icon::Information: return TerminalView::Kind::Information;
        case session::Icon::Question: return TerminalView::Kind::Question;
        case session::Icon::Warning: return TerminalView::Kind::Warning;
    }
    return TerminalView::Kind::Error;
}

}  // namespace

TerminalPrompt::TerminalPrompt(TerminalView& view, std::FILE* in) : m_view(view), m_in(in) {}

void TerminalPrompt::messageBox(const std::string& text, session::Icon icon) {
    if (icon == session::Icon::Error) ++m_errors;
    m_view.message(text, kindOf(icon));
}

// Reads one byte at a time up to '\n'; '\r' is kept. On EOF it returns false and callers treat the
// partial line as no answer. errno is reset first so a Ctrl-C (EINTR) can be told apart from end
// of input.
bool TerminalPrompt::readLine(std::string& line) {
    line.clear();
    if (!m_in) return false;
    while (true) {
        errno = 0;
        const int c = std::fgetc(m_in);
        if (c == EOF) {
            // Ctrl-C interrupts the read (no SA_RESTART): that is a Cancel.
            if (errno == EINTR) raiseInterrupt();
            // Clearing the EOF and error flags lets a later question read again.
            std::clearerr(m_in);
            return false;
        }
        if (c == '\n') return true;
        line += static_cast<char>(c);
    }
}

bool TerminalPrompt::askYesNo(const std::string& text, bool defaultYes) {
    m_view.message(text, TerminalView::Kind::Question);
    if (!m_in || interrupted()) {
        std::fprintf(m_view.stream(), "    -> Нет\n");
        return false;
    }
    // The capital letter in the prompt marks the answer an empty line gives.
    std::fprintf(m_view.stream(), "    Да/Нет [%s]: ", defaultYes ? "Д/н" : "д/Н");
    std::fflush(m_view.stream());
    std::string answer;
    if (!readLine(answer)) {
        std::fprintf(m_view.stream(), "\n    -> Нет\n");
        return false;
    }
    if (answer.empty()) return defaultYes;
    const std::string a = answer;
    // Exact matches only: "YES" or "nope" both read as No.
    return a == "y" || a == "Y" || a == "yes" || a == "д" || a == "Д" || a == "да" || a == "Да";
}

std::string TerminalPrompt::chooseFile(const std::string& defaultName, session::FileFilter filter, bool save) {
    const std::string filterText = session::fileFilterText(filter);
    // The part before the first '|' is shown; with no '|', the whole filter text.
    const std::string shown = filterText.substr(0, filterText.find('|'));
    if (!m_in || interrupted()) {
        m_view.message(std::string(save ? "Файл для записи не выбран: " : "Файл не выбран: ") + shown,
                       TerminalView::Kind::Warning);
        return {};
    }
    std::fprintf(m_view.stream(), "[?] %s (%s)%s%s%s: ", save ? "Сохранить в файл" : "Открыть файл",
                 shown.c_str(), defaultName.empty() ? "" : " [", defaultName.c_str(),
                 defaultName.empty() ? "" : "]");
    std::fflush(m_view.stream());
    std::string path;
    // A failed read is a cancelled choice; an empty line takes the default name.
    if (!readLine(path)) return {};
    if (path.empty()) path = defaultName;
    return path;
}

}  // namespace cli
