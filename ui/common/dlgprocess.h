// The progress display "Передача данных": title line (1011), status line
// (1010), bar (1007), elapsed/remaining line (1012) and "Cancel" (2). It is
// modeless and lives as long as its owner; open() shows it over the owner.
// Error boxes go through errorBox, so a front end (or a test) decides how
// they are shown.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "ui/common/basedlgprocess.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

class CDlgProcess : public QDialog, public CBaseDlgProcess {
    Q_OBJECT
public:
    explicit CDlgProcess(QWidget* parent = nullptr);

    bool pump() override;
    void showError(const std::string& text) override;

    // Shows an error; by default a modal box with the error icon.
    std::function<void(const std::string&)> errorBox;

signals:
    // After each update of the bar (a reset or a new position), once the window shows it.
    void progressShown(int percent);

protected:
    void openWindow() override;
    void closeWindow() override;
    void reject() override;
    void accept() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_titleLine;
    QLabel* m_statusLine;
    QProgressBar* m_bar;
    QLabel* m_progressLine;
    QPushButton* m_cancel;
    unsigned m_shownUpdates = 0;
};

} // namespace ui
