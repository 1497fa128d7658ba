// The programmer's main window: the panel plus the coprocessor selector and
// the buttons that write the current model's files, and the start-up that
// loads the settings file or takes a batch command line.
#pragma once

#include "ui/quillon/guiravel.h"

class QComboBox;
class QTimer;

namespace ui {

class CQuillonDlg : public CGuiRavel {
    Q_OBJECT
public:
    explicit CQuillonDlg(QWidget* parent = nullptr);

    // args: the whole command line, program name first; folder: the working directory.
    void OnInitDialog(const std::vector<std::string>& args, const std::string& folder) override;
    void EnableControls(bool idle) override;

    // Timer 1: one-shot, 1000 ms, started when a batch command line was accepted.
    QTimer& batchTimer() { return *m_batchTimer; }
    // What timer 1 does when it fires: stop, run the batch.
    void OnTimer();
    // The result of the start-up's LoadStartup.
    bool startupLoaded() const { return m_startupLoaded; }
    // The log selector the coprocessor list's entry i is read with (1-based).
    std::uint32_t coprocessorSelector(int entry) const;

    void onWriteMainProgram();
    void onWriteProgrammer();
    void onWriteCoprocessor();
    void onWriteDiskImage();
    void onWriteFactoryConfiguration();
    void onReadConfiguration();
    void onCoprocessorLog();

private:
    QComboBox* m_coprocessorList;
    QPushButton* m_coprocessorLog;
    QTimer* m_batchTimer;
    bool m_startupLoaded = false;
};

} // namespace ui
