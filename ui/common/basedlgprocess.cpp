/*
 * Stores the texts and percentage that a running operation reports, and calls pump() after each
 * change, so the window redraws and says whether to go on. openDisplay resets every value before
 * it opens the window.
 */
#include "ui/common/basedlgprocess.h"

namespace ui {

void CBaseDlgProcess::openDisplay()
{
    m_active = true;
    m_continue = true;
    clearCancel();
    m_title.clear();
    m_status.clear();
    m_progressText.clear();
    m_percent = 0;
    openWindow();
    pump();
}

void CBaseDlgProcess::closeDisplay()
{
    m_active = false;
    closeWindow();
}

void CBaseDlgProcess::setTitle(const std::string& text)
{
    m_title = text;
    m_status.clear();
    pump();
}

void CBaseDlgProcess::setStatus(const std::string& text)
{
    m_status = text;
    pump();
}

void CBaseDlgProcess::resetProgress()
{
    m_percent = 0;
    m_progressText.clear();
    ++m_progressUpdates;
    pump();
}

void CBaseDlgProcess::setProgress(unsigned percent, const std::string& text)
{
    // Clamped, so 130 shows as 100.
    m_percent = percent > 100 ? 100 : percent;
    m_progressText = text;
    ++m_progressUpdates;
    pump();
}

bool CBaseDlgProcess::isRunning()
{
    // Pumps first, so a Cancel clicked in the meantime is seen in this same call.
    return pump() && !cancelled();
}

void CBaseDlgProcess::pressCancel()
{
    m_continue = false;
    cancel();
}

} // namespace ui
