// The panel's dialogs, one function per button, so each dialog is wired in
// here alone.
#include "ui/dialogs/dialogs.h"
#include "ui/quillon/guiravel.h"

namespace ui {

// After the time dialog: take its zone and device time text back, write the
// stored settings, refresh the fields.
void CGuiRavel::openTimeDialog()
{
    CDlgTime dialog(this, m_zone, this);
    runModal(dialog);
    m_zone = dialog.zone();
    m_timeZone = m_zone;
    m_deviceTimeText = dialog.deviceTimeText();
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
