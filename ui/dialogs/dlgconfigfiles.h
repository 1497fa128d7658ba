#pragma once
// "Список файлов": the files of the current path set; a double click chooses another file
// for a row, "OK" stores every row's path in the path set.
#include "ui/dialogs/basedlgconfigfiles.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class CDlgConfigFiles : public QDialog, public CBaseDlgConfigFiles {
    Q_OBJECT
public:
    explicit CDlgConfigFiles(session::CMyBaseConnect& s, QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }

public slots:
    // The file chooser for row `index` (separator rows do nothing).
    void chooseFile(int index);
    void accept() override;

private:
    void showRows();

    QTreeWidget* m_list;
};

} // namespace ui
