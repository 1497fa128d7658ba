#pragma once
// "Последовательная FLASH": the directory of the serial FLASH's five files and a row of
// buttons per file. The list and the buttons are disabled while an operation runs; the
// dialog closes itself when the first directory read fails.
#include "ops/basedlgserialflash.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTreeWidget;

namespace ui {

class CDlgSerialFlash : public QDialog, public ops::CBaseDlgSerialFlash {
    Q_OBJECT
public:
    explicit CDlgSerialFlash(session::CMyBaseConnect& s, QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }

public slots:
    // The directory read of the opening; closes the dialog when it fails.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void onRowsChanged() override;
    void onDirectoryData(bool received) override;

private:
    void enableAll(bool enable);

    QTreeWidget* m_list;
    std::vector<QPushButton*> m_buttons;
    bool m_readOnShow = true;
};

} // namespace ui
