// quillon-cli's terminal output: what a log file (no terminal) and a
// terminal get for the same progress sink calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "front/terminalprogress.h"
#include "front/terminalview.h"

namespace {

// Collects everything written to a temporary FILE. text() flushes, rewinds and reads it all back.
class Captured {
public:
    Captured() : m_file(std::tmpfile()) {}
    ~Captured() { std::fclose(m_file); }
    std::FILE* file() { return m_file; }
    std::string text() {
        std::fflush(m_file);
        std::rewind(m_file);
        std::string out;
        for (int c; (c = std::fgetc(m_file)) != EOF;) out += static_cast<char>(c);
        return out;
    }

private:
    std::FILE* m_file;
};

TEST(TerminalView, PlainLinesForALog) {
    Captured out;
    // With false (not a terminal), every call prints whole lines and never redraws.
    cli::TerminalView view(out.file(), false);
    cli::TerminalProgress sink(view);
    sink.setCaption("Прошивка основной программы");
    sink.setStatus("Передача файла");
    sink.setStatus("Передача файла");  // said once
    // Only 0, 10, 55 and 100 print a line; 3 and 9 print nothing.
    for (unsigned p : {0u, 3u, 9u, 10u, 55u, 100u}) view.progress(p, "t");
    sink.reportError("Ошибка передачи данных!");  // status and box: one line
    // The CRLF pairs become newlines. Continuation text is indented four spaces under the "[?] "
    // prefix, and the empty line stays empty.
    view.message("Файл\r\n\r\nПрошивка не соответствует", cli::TerminalView::Kind::Question);
    EXPECT_EQ(out.text(),
              "== Прошивка основной программы\n"
              "   Передача файла\n"
              "     0%  t\n"
              "    10%  t\n"
              "    55%  t\n"
              "   100%  t\n"
              "[!] Ошибка передачи данных!\n"
              "[?] Файл\n\n    Прошивка не соответствует\n");
    EXPECT_EQ(sink.errorCount(), 1u);
}

TEST(TerminalView, BarRedrawnOnATerminal) {
    Captured out;
    // With true (a terminal), progress redraws one line with "\r\033[K". At 50%, 15 of the 30
    // cells are '#'.
    cli::TerminalView view(out.file(), true);
    view.progress(0, "a");
    view.progress(50, "b");
    view.caption("Дефрагментация FLASH");
    const std::string text = out.text();
    EXPECT_NE(text.find("\r\033[K   [" + std::string(15, '#') + std::string(15, '-') + "]  50%  b"),
              std::string::npos)
        << text;
    // A caption first ends the bar line with a newline, so the bar's text is kept.
    EXPECT_NE(text.find("b\n== Дефрагментация FLASH\n"), std::string::npos) << text;
}

}  // namespace
