/*
 * Shows the serial FLASH directory in a list, with read, write and delete buttons for each file
 * next to it. The base class does the device work: the first show triggers one directory read, and
 * the base reports back through onRowsChanged and onDirectoryData. While the directory read or a
 * button's operation runs, the list and the file buttons are disabled. The close button stays
 * enabled throughout.
 */
#include "ui/dialogs/dlgserialflash.h"

#include "ops/serialflashdirectory.h"
#include "ui/common/controlid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace ui {
namespace {

// One grid row: a caption, the file number passed to the base's operations, and the ids of its
// three buttons.
struct ButtonRow {
    const char* caption;
    unsigned fileId;
    int readId, writeId, deleteId; // 0: no such button
};

// Five rows in display order. The two UID rows have no write button, so their grid cell in column
// 2 stays empty.
constexpr ButtonRow kRows[] = {
    {"Настройки", 0, 1221, 1231, 1241},
    {"Пароли", 3, 1222, 1232, 1242},
    {"SSL-сертификат", 4, 1225, 1235, 1245},
    {"UID item", 1, 1223, 0, 1243},
    {"UID test", 2, 1224, 0, 1244},
};

} // namespace

CDlgSerialFlash::CDlgSerialFlash(session::CMyBaseConnect& s, QWidget* parent)
    : QDialog(parent), ops::CBaseDlgSerialFlash(s)
{
    setWindowTitle(QStringLiteral("Последовательная FLASH"));
    m_list = withId(new QTreeWidget, 1010);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList titles;
    for (const ops::ListColumn& c : ops::serialFlashColumns())
        titles << QString::fromUtf8(c.title);
    m_list->setHeaderLabels(titles);
    m_list->header()->setDefaultAlignment(Qt::AlignCenter);
    int column = 0;
    for (const ops::ListColumn& c : ops::serialFlashColumns())
        m_list->setColumnWidth(column++, c.width * 3 / 2);
    m_list->setMinimumWidth(520);

    auto* grid = new QGridLayout;
    int line = 0;
    for (const ButtonRow& row : kRows) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.caption)), line, 0);
        const unsigned id = row.fileId;
        // Each lambda captures the file number by value, so every button acts on its own row's
        // file.
        const std::pair<int, std::function<bool()>> actions[] = {
            {row.readId, [this, id] { return saveFileToPc(id); }},
            {row.writeId, [this, id] { return writeFileFromPc(id); }},
            {row.deleteId, [this, id] { return deleteFile(id); }},
        };
        const char* captions[] = {"Прочитать", "Записать", "Удалить"};
        // The index i selects the action, the caption and the grid column alike: read goes in
        // column 1, write in 2, delete in 3.
        for (int i = 0; i < 3; ++i) {
            if (!actions[i].first)
                continue;
            auto* b = withId(new QPushButton(QString::fromUtf8(captions[i])), actions[i].first);
            // The std::function is copied into the slot's capture because the actions array is
            // destroyed when this loop iteration ends.
            std::function<bool()> action = actions[i].second;
            // The operation's bool result is not used. The controls are re-enabled whether it
            // succeeded or not.
            connect(b, &QPushButton::clicked, this, [this, action] {
                enableAll(false);
                action();
                enableAll(true);
            });
            // Only buttons that were actually created go into this list, so enableAll never
            // touches an absent button.
            m_buttons.push_back(b);
            grid->addWidget(b, line, 1 + i);
        }
        ++line;
    }
    auto* close = withId(new QPushButton(QStringLiteral("Закрыть")), 2);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    grid->setRowStretch(line, 1);
    grid->addWidget(close, line + 1, 3);

    auto* top = new QHBoxLayout(this);
    top->addWidget(m_list, 1);
    top->addLayout(grid);
}

void CDlgSerialFlash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag limits the automatic read to the first show; showing the dialog again does not
    // re-read.
    if (m_readOnShow) {
        m_readOnShow = false;
        // After the show: closing from inside the show event would be undone by it.
        QTimer::singleShot(0, this, &CDlgSerialFlash::refresh);
    }
}

void CDlgSerialFlash::refresh()
{
    enableAll(false);
    // On failure the dialog closes, and its controls stay disabled until it does.
    if (!readDirectory(false)) {
        reject();
        return;
    }
    // Controls come back only after a successful read.
    enableAll(true);
}

void CDlgSerialFlash::enableAll(bool enable)
{
    m_list->setEnabled(enable);
    // The close button is not in m_buttons, so it stays usable while an operation runs.
    for (QPushButton* b : m_buttons)
        b->setEnabled(enable);
}

void CDlgSerialFlash::onRowsChanged()
{
    // The list is rebuilt from scratch from the base's rows, with the four cells in the same order
    // as serialFlashColumns.
    m_list->clear();
    for (const ops::SerialFlashRow& row : rows()) {
        auto* item = new QTreeWidgetItem(m_list, {QString::fromStdString(row.file), QString::fromStdString(row.address), QString::fromStdString(row.length), QString::fromStdString(row.crc)});
        for (int c = 0; c < 4; ++c)
            item->setTextAlignment(c, Qt::AlignCenter);
    }
}

void CDlgSerialFlash::onDirectoryData(bool received)
{
    // Only the list follows the directory state; the file buttons keep whatever enableAll last
    // set.
    m_list->setEnabled(received);
}

} // namespace ui
