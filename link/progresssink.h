#pragma once
// The progress sink: how a device operation shows its caption, status line, percentage with
// elapsed and remaining time, and errors, and how it learns that the user cancelled.
// The GUI's progress display, the command-line front ends and tests implement the virtual
// operations; the timer and error routines are shared. Texts are UTF-8.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>

#include "link/timing.h"

namespace lnk {

class CProgressSink {
public:
    virtual ~CProgressSink() = default;

    // False once the user has cancelled. Every wait of the link asks it at least every 100 ms;
    // a GUI processes its events here. The default answers from the cancelled flag.
    virtual bool isRunning() { return !cancelled(); }
    virtual void setCaption(const std::string& text) = 0;
    virtual void setStatus(const std::string& text) = 0;
    // Clears the bar and the time text.
    virtual void restart() = 0;
    // percent 0..100 and the elapsed/remaining text.
    virtual void showProgress(unsigned percent, const std::string& text) = 0;
    // The error message box (error icon, OK); returns when the user has closed it.
    virtual void showError(const std::string& text) = 0;

    // Start timer: start time = now, the scale that counts as 100 %, restart.
    void startTimer(std::uint32_t scale);
    // Start block timer: a transfer of `total` bytes in blocks of `blockSize`; scale 10 000.
    void startBlockTimer(std::uint32_t total, std::uint32_t blockSize);
    // Show position: percentage of the scale, elapsed and remaining time.
    void showPosition(std::uint32_t position);
    // One block of a transfer done: position += step, show position / 100.
    void advanceBlock();
    // Report error: "Выполнение прервано!" after a cancel, the coprocessor number appended
    // (low 15 bits) when not 0; set status, then the message box.
    void reportError(const std::string& text, std::uint16_t coprocessor = 0);

    // The cancel button, Ctrl-C or a test: safe to call from a signal-free other thread.
    void cancel() { m_cancelled = true; }
    void clearCancel() { m_cancelled = false; }
    bool cancelled() const { return m_cancelled; }

    void setTiming(CTiming* timing) { m_timing = timing ? timing : &systemTiming(); }
    CTiming& timing() const { return *m_timing; }

    std::uint32_t scale() const { return m_scale; }
    std::uint32_t accumulated() const { return m_accumulated; }
    std::uint32_t step() const { return m_step; }

private:
    CTiming* m_timing = &systemTiming();
    std::time_t m_start = 0;
    std::uint32_t m_scale = 100;
    std::uint32_t m_accumulated = 0;
    std::uint32_t m_step = 0;
    std::atomic<bool> m_cancelled{false};
};

// The elapsed/remaining text Show position writes: "Прошло времени 00:05     Осталось времени 01:10".
std::string progressTimeText(std::uint64_t elapsedSeconds, std::uint64_t remainingSeconds);

} // namespace lnk
