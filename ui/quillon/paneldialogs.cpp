// The panel's dialogs, one function per button, so each dialog is wired in
// here alone. Until a dialog exists its button says so instead of pretending.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "ui/common/controlid.h"
#include "ui/quillon/guiravel.h"

namespace ui {

// After the time dialog: take its zone and device time text back, write the
// stored settings, refresh the fields.
void CGuiRavel::openTimeDialog()
{
    dialogMissing("Настройка времени");
}

void CGuiRavel::openWriterConfigDialog()
{
    dialogMissing("Конфигурация программатора");
}

void CGuiRavel::openFilePathsDialog()
{
    dialogMissing("Пути к файлам");
}

void CGuiRavel::openSealDialog()
{
    dialogMissing("Электронная пломба");
}

void CGuiRavel::openSerialFlashDialog()
{
    dialogMissing("Последовательная FLASH");
}

void CGuiRavel::openRemoteControlDialog()
{
    dialogMissing("Удалённое управление устройством");
}

// A plain read-only viewer with "Сохранить" and "Закрыть".
void CGuiRavel::showSystemLog(const std::string& title, const std::string& text)
{
    QDialog viewer(this);
    viewer.setWindowTitle(QString::fromStdString(title));
    auto* edit = withId(new QPlainTextEdit(&viewer), 1101);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setPlainText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    auto* buttons = new QDialogButtonBox(&viewer);
    QPushButton* save = withId(buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::ActionRole), 1005);
    QPushButton* close = withId(buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::AcceptRole), 1);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, &viewer, &QDialog::accept);
    connect(save, &QPushButton::clicked, &viewer, [this, &text] {
        const std::string path = prompt().chooseFile("syslog.txt", session::FileFilter::Text, true);
        if (path.empty())
            return;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (f)
            written = std::fclose(f) == 0 && written;
        if (!written)
            prompt().messageBox("Ошибка открытия файла!", session::Icon::Error);
    });
    auto* layout = new QVBoxLayout(&viewer);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    viewer.resize(760, 480);
    runModal(viewer);
}

} // namespace ui
