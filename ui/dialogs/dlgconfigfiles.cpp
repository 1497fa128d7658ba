/*
 * Builds the file list dialog on the row data of CBaseDlgConfigFiles. The constructor fills the
 * rows from the session and mirrors them into a two-column tree. A double click edits one row's
 * path through the session's chooser, and accept writes every row back before closing. Tree items
 * and rows share the same index, which chooseFile relies on.
 */
#include "ui/dialogs/dlgconfigfiles.h"

#include "session/mybaseconnect.h"
#include "ui/common/controlid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ui {

CDlgConfigFiles::CDlgConfigFiles(session::CMyBaseConnect& s, QWidget* parent)
    : QDialog(parent), CBaseDlgConfigFiles(s)
{
    setWindowTitle(QStringLiteral("Список файлов"));
    resize(760, 360);
    m_list = withId(new QTreeWidget, 1010);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({QStringLiteral("Файл"), QStringLiteral("Путь")});
    m_list->setColumnWidth(0, 165);
    m_list->setColumnWidth(1, 460);
    m_list->setStyleSheet(QStringLiteral("QTreeView::item { border-bottom: 1px solid palette(mid); }"));
    // The item's top-level index equals its row index because showRows adds exactly one item per
    // row, in order.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { chooseFile(m_list->indexOfTopLevelItem(item)); });

    auto* ok = withId(new QPushButton(QStringLiteral("OK")), 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDlgConfigFiles::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_list, 1);
    top->addLayout(buttons);

    // Rows must be filled before showRows, which only copies m_rows into the tree.
    fillRows();
    showRows();
}

void CDlgConfigFiles::showRows()
{
    m_list->clear();
    for (const ConfigFileRow& row : m_rows)
        new QTreeWidgetItem(m_list, {QString::fromStdString(row.caption), QString::fromStdString(row.path)});
}

void CDlgConfigFiles::chooseFile(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_rows.size())
        return;
    ConfigFileRow& row = m_rows[static_cast<std::size_t>(index)];
    if (!row.fileNumber)
        return;
    const std::string path = m_session.prompt().chooseFile(row.path, filterFor(row.fileNumber), false);
    // An empty answer, as on cancel, leaves both the row and its tree item unchanged.
    if (path.empty())
        return;
    row.path = path;
    m_list->topLevelItem(index)->setText(1, QString::fromStdString(path));
}

void CDlgConfigFiles::accept()
{
    // Paths reach the session only here; closing the dialog any other way discards the edits.
    storeRows();
    QDialog::accept();
}

} // namespace ui
