// The progress display's data half: the progress sink every device operation
// reports to, kept as three texts and a percentage. The window half
// (CDlgProcess) shows them in pump(), which also runs the window's events, so
// a long operation keeps the screen alive and sees Cancel between frames.
#pragma once

#include <string>

#include "link/progresssink.h"

namespace ui {

class CBaseDlgProcess : public lnk::CProgressSink {
public:
    // active, continue, not cancelled, texts cleared; shows the window.
    virtual void openDisplay();
    // Hides the window; the texts stay until the next openDisplay.
    virtual void closeDisplay();
    // Writes the texts into the window, runs waiting events; returns continue.
    virtual bool pump() = 0;
    void setTitle(const std::string& text);
    void resetProgress();
    void setProgress(unsigned percent, const std::string& text);

    // The sink: every call ends with a pump.
    bool isRunning() override;
    void setCaption(const std::string& text) override { setTitle(text); }
    void setStatus(const std::string& text) override;
    void restart() override { resetProgress(); }
    void showProgress(unsigned percent, const std::string& text) override { setProgress(percent, text); }

    // "Cancel": stop the running operation at its next question.
    void pressCancel();
    // Enter: stops the loop that asks, without counting as a cancel.
    void pressStop() { m_continue = false; }

    bool active() const { return m_active; }
    const std::string& title() const { return m_title; }
    const std::string& status() const { return m_status; }
    const std::string& progressText() const { return m_progressText; }
    unsigned percent() const { return m_percent; }
    // Counts the bar's updates (reset or progress), so a window sees each one.
    unsigned progressUpdates() const { return m_progressUpdates; }

protected:
    virtual void openWindow() = 0;
    virtual void closeWindow() = 0;

    bool m_continue = true;

private:
    bool m_active = false;
    std::string m_title;
    std::string m_status;
    std::string m_progressText;
    unsigned m_percent = 0;
    unsigned m_progressUpdates = 0;
};

} // namespace ui
