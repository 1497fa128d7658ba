// The panel's dialogs, one function per button, so each dialog is wired in
// here alone.
#include "ui/dialogs/dialogs.h"
#include "ui/quillon/guiravel.h"

namespace ui {

// Opened with the session and m_zone; when it closes, afterTimeDialog takes
// its zone and device time text back.
void CGuiRavel::openTimeDialog()
{
    CDlgTime dialog(this, m_zone, this);
    runModal(dialog);
    afterTimeDialog(dialog.zone(), dialog.deviceTimeText());
}

void CGuiRavel::afterTimeDialog(int zone, const std::string& deviceTimeText)
{
    m_zone = zone;
    m_timeZone = zone;
    m_deviceTimeText = deviceTimeText;
    writeStoredSettings();
    OnRefresh();
}

void CGuiRavel::openWriterConfigDialog()
{
    CDlgConfigWriter dialog(this, this);
    runModal(dialog);
    OnRefresh();
}

void CGuiRavel::openFilePathsDialog()
{
    CDlgConfigFiles dialog(*this, this);
    runModal(dialog);
}

void CGuiRavel::openSealDialog()
{
    CDlgESeal dialog(*this, m_zone, this);
    runModal(dialog);
}

void CGuiRavel::openSerialFlashDialog()
{
    CDlgSerialFlash dialog(*this, this);
    runModal(dialog);
}

void CGuiRavel::openRemoteControlDialog()
{
    CDlgControlDevice dialog(&prompt(), &timing(), this);
    runModal(dialog);
}

void CGuiRavel::showSystemLog(const std::string& title, const std::string& text)
{
    CDlgSyslog viewer(text, prompt(), this);
    if (!title.empty())
        viewer.setWindowTitle(QString::fromStdString(title));
    runModal(viewer);
}

} // namespace ui
