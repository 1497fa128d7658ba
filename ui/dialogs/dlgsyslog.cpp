/*
 * Shows a log text read-only in a fixed-width, unwrapped view and saves it to a chosen text file.
 * writeTextFile and saveTextAs are also used on their own by other save buttons.
 */
#include "ui/dialogs/dlgsyslog.h"

#include "session/prompt.h"
#include "ui/common/controlid.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fstream>

namespace ui {

bool writeTextFile(const std::string& path, const std::string& text)
{
    // Binary mode writes the bytes with no newline translation; trunc replaces any existing
    // content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the data first, so the check that follows also catches errors raised during
    // the flush.
    out.close();
    return static_cast<bool>(out);
}

bool saveTextAs(session::CPrompt& prompt, const std::string& defaultName, const std::string& text)
{
    const std::string path = prompt.chooseFile(defaultName, session::FileFilter::Text, true);
    // An empty path means the user cancelled the chooser. Nothing is written and no message
    // appears.
    if (path.empty())
        return false;
    if (!writeTextFile(path, text)) {
        prompt.messageBox("Ошибка открытия файла!", session::Icon::Error);
        return false;
    }
    return true;
}

CDlgSyslog::CDlgSyslog(const std::string& text, session::CPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_text(text), m_prompt(prompt)
{
    setWindowTitle(QStringLiteral("Системный лог"));
    resize(760, 520);
    m_view = withId(new QPlainTextEdit, 1101);
    m_view->setReadOnly(true);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The view gets a converted copy for display only. The save button writes m_text, the bytes
    // that were passed in.
    m_view->setPlainText(QString::fromStdString(text));

    auto* saveButton = withId(new QPushButton(QStringLiteral("Сохранить")), 1005);
    auto* close = withId(new QPushButton(QStringLiteral("Закрыть")), 1);
    // Because Close is the default button, Enter closes the dialog.
    close->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &CDlgSyslog::save);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_view, 1);
    top->addLayout(buttons);
}

bool CDlgSyslog::save()
{
    // The chooser starts from the name syslog.txt; the text is whatever the constructor received.
    return saveTextAs(m_prompt, "syslog.txt", m_text);
}

} // namespace ui
