/*
 * Holds the timer and error logic every progress sink shares. startTimer or startBlockTimer fixes
 * the start time and scale. showPosition turns a position into a percentage and a time estimate,
 * and advanceBlock steps a block transfer through that scale. reportError swaps the text after a
 * cancel.
 */
#include "link/progresssink.h"

#include <algorithm>
#include <cstdio>

namespace lnk {

std::string progressTimeText(std::uint64_t elapsed, std::uint64_t remaining)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "Прошло времени %02u:%02u     Осталось времени %02u:%02u",
                  static_cast<unsigned>(elapsed / 60), static_cast<unsigned>(elapsed % 60),
                  static_cast<unsigned>(remaining / 60), static_cast<unsigned>(remaining % 60));
    return buf;
}

void CProgressSink::startTimer(std::uint32_t scale)
{
    m_start = m_timing->now();
    m_scale = scale;
    restart();
}

void CProgressSink::startBlockTimer(std::uint32_t total, std::uint32_t blockSize)
{
    m_accumulated = 0;
    // Blocks round up: 1100 bytes in blocks of 512 give 3 blocks, so each adds 1000000 / 3 =
    // 333333, shown as 3333 of 10000, about 33 %.
    const std::uint64_t blocks = blockSize ? (std::uint64_t{total} + blockSize - 1) / blockSize : 0;
    // With no blocks the step is 100, one unit of position per block.
    m_step = blocks ? static_cast<std::uint32_t>(1000000 / blocks) : 100;
    m_start = m_timing->now();
    m_scale = 10000;
    restart();
}

void CProgressSink::showPosition(std::uint32_t position)
{
    const std::time_t now = m_timing->now();
    std::uint64_t elapsed = 0;
    // Position 0 resets the start time and shows 00:00 elapsed.
    if (position == 0)
        m_start = now;
    else if (now > m_start)
        elapsed = static_cast<std::uint64_t>(now - m_start);

    std::uint64_t percent = 0;
    std::uint64_t remaining = 0;
    if (elapsed != 0 && m_scale != 0) {
        // A device may report more than its scale; the bar stops at 100 rather than the
        // remaining time wrapping around.
        percent = std::min<std::uint64_t>(std::uint64_t{position} * 100 / m_scale, 100);
        if (percent != 0)
            remaining = (100 - percent) * elapsed / percent;
    }
    showProgress(static_cast<unsigned>(percent), progressTimeText(elapsed, remaining));
}

void CProgressSink::advanceBlock()
{
    m_accumulated += m_step;
    showPosition(m_accumulated / 100);
}

void CProgressSink::reportError(const std::string& text, std::uint16_t coprocessor)
{
    std::string shown = text;
    if (cancelled()) {
        // After a cancel the cancel text replaces the caller's, and no coprocessor number is
        // added.
        shown = "Выполнение прервано!";
        coprocessor = 0;
    }
    if (coprocessor != 0) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "  Сопроцессор %u", static_cast<unsigned>(coprocessor & 0x7FFF));
        shown += buf;
    }
    setStatus(shown);
    showError(shown);
}

} // namespace lnk
