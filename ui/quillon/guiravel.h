// The programmer's main panel, which is also the device session: it derives
// from the Qt dialog and from the session (with batch support), and its hooks
// lock the panel, open the progress display and refresh the fields around
// every operation. CQuillonDlg adds the controls that act on the model's files.
//
// Life: construct, give it a prompt and timing if the defaults will not do,
// then OnInitDialog(args, folder), then show or exec. Device operations run on
// the GUI thread; the progress display keeps the window alive meanwhile.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/portselector.h"
#include "ops/batchconnect.h"
#include "ui/common/dlgprocess.h"
#include "ui/common/qtprompt.h"
#include "ui/quillon/storedsettings.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
class QVBoxLayout;

namespace ui {

class CGuiRavel : public QDialog, public ops::CBatchConnect {
    Q_OBJECT
public:
    explicit CGuiRavel(QWidget* parent = nullptr);
    ~CGuiRavel() override;

    // The start-up of the panel; the subclass adds LoadStartup and the batch timer.
    virtual void OnInitDialog(const std::vector<std::string>& args, const std::string& folder);

    // Session hooks.
    void OnSetSerialPort(const std::string& name, std::uint32_t speed) override;
    void BeginOperation() override;
    void EndOperation(bool result, bool announce) override;
    void OnBeforeOpenLink() override;
    void ChooseBootLink(bool boot) override;
    void EnableControls(bool idle) override;
    void OnClosePanel() override;
    void OnRefresh() override;

    // Reads the session from the panel's fields (transport, address).
    void readFields();
    // The store, read at start and written after the time dialog and before a link opens.
    void readStoredSettings();
    void writeStoredSettings() const;
    const StoredSettings& storedSettings() const { return m_stored; }
    int zone() const { return m_zone; }

    CDlgProcess& progressDisplay() { return *m_process; }
    // The prompt the panel shows its boxes with; tests replace it through setPrompt.
    CQtPrompt& qtPrompt() { return m_qtPrompt; }
    bool operationRunning() const { return m_process->active(); }

    // The panel's operations, one per button.
    void onConnect();
    void onDisconnect();
    void onTransportClicked();
    void onRestart();
    void onSystemLog();

    // Dialogs, one function per button (ui/quillon/paneldialogs.cpp).
    void openTimeDialog();
    void openWriterConfigDialog();
    void openFilePathsDialog();
    void openSealDialog();
    void openSerialFlashDialog();
    void openRemoteControlDialog();
    // Runs a dialog the panel opens; tests replace it to look at the dialog and close it.
    std::function<void(QDialog&)> runModal = [](QDialog& dialog) { dialog.exec(); };
    // What the panel takes back when the time dialog closes: the zone and the
    // device time text; writes the stored settings and refreshes the fields.
    void afterTimeDialog(int zone, const std::string& deviceTimeText);
    // The system log viewer with a log already read (UTF-8, CR LF lines).
    void showSystemLog(const std::string& title, const std::string& text);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    // A button that starts `action` as the panel's one operation at a time.
    QPushButton* addButton(const QString& caption, int id, std::function<void()> action);
    QPushButton* makeButton(const QString& caption, int id);
    // Runs a button's work unless an operation is already running.
    template <typename F>
    void guarded(F&& work)
    {
        if (operationRunning())
            return;
        work();
    }
    // A message for a dialog that this build does not have yet.
    void dialogMissing(const char* caption);

    QGroupBox* m_connectionBox;
    QGroupBox* m_factoryBox;
    QGroupBox* m_programmingBox;
    QGroupBox* m_deviceBox;
    QGroupBox* m_filesBox;
    QVBoxLayout* m_factoryLayout;
    QVBoxLayout* m_programmingLayout;
    QVBoxLayout* m_serviceLayout;

    QRadioButton* m_radioCom;
    QRadioButton* m_radioIp;
    QComboBox* m_port;
    QComboBox* m_speed;
    QLineEdit* m_ip;
    QPushButton* m_connect;
    QPushButton* m_disconnect;
    QLineEdit* m_ident1;
    QLineEdit* m_ident2;
    QLineEdit* m_serialEdit;
    QLineEdit* m_serialExtraEdit;
    QLineEdit* m_macEdit;
    QLineEdit* m_time;
    QTableWidget* m_files;
    std::vector<QPushButton*> m_connectedButtons; // enabled when idle and connected
    QPushButton* m_timeButton;
    std::vector<QPushButton*> m_idleButtons;      // no device needed; off during operations

    bool m_idle = true;
    int m_zone = -1;
    StoredSettings m_stored;
    lnk::CPortSelector m_ports;
    CDlgProcess* m_process; // a child of the panel
    CQtPrompt m_qtPrompt;
};

} // namespace ui
