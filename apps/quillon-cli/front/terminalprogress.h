// The progress sink of quillon-cli: captions, status lines, the bar and
// error boxes go to the terminal view; Ctrl-C reads as Cancel.
#pragma once

#include "front/terminalview.h"
#include "link/progresssink.h"

namespace cli {

class TerminalProgress : public lnk::CProgressSink {
public:
    explicit TerminalProgress(TerminalView& view) : m_view(view) {}

    bool isRunning() override;
    void setCaption(const std::string& text) override { m_view.caption(text); }
    void setStatus(const std::string& text) override { m_view.status(text); }
    void restart() override { m_view.restart(); }
    void showProgress(unsigned percent, const std::string& text) override { m_view.progress(percent, text); }
    void showError(const std::string& text) override;

    unsigned errorCount() const { return m_errors; }

private:
    TerminalView& m_view;
    unsigned m_errors = 0;
};

}  // namespace cli
