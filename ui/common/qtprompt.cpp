/*
 * Implements the session prompt with Qt boxes built on the stack. Each call makes a modal
 * QMessageBox or QFileDialog on the stored parent with the stored title, runs exec and maps the
 * result back. qtFileFilter converts the pipe-separated filter text that chooseFile gets from
 * session::fileFilterText.
 */
#include "ui/common/qtprompt.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace ui {

namespace {

// Device and operation texts end their lines with CR LF; a label wants LF.
QString boxText(const std::string& text)
{
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QMessageBox::Icon qtIcon(session::Icon icon)
{
    switch (icon) {
    case session::Icon::Error: return QMessageBox::Critical;
    case session::Icon::Information: return QMessageBox::Information;
    case session::Icon::Question: return QMessageBox::Question;
    case session::Icon::Warning: return QMessageBox::Warning;
    }
    // Reached only for a value outside the listed enumerators.
    return QMessageBox::NoIcon;
}

} // namespace

QString qtFileFilter(const char* windowsFilter)
{
    const QStringList parts = QString::fromUtf8(windowsFilter).split(QLatin1Char('|'));
    QStringList filters;
    // Walks name/pattern pairs; an odd last piece is dropped, and the empty name before the
    // closing "||" ends the walk.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        const QString& pattern = parts[i + 1];
        if (name.isEmpty())
            break;
        const QString shown = QLatin1Char('(') + pattern + QLatin1Char(')');
        // "Data|*.dat" gives "Data (*.dat)", while "Data (*.dat)|*.dat" stays as it is.
        filters << (name.contains(shown) ? name : name + QLatin1Char(' ') + shown);
    }
    return filters.join(QStringLiteral(";;"));
}

void CQtPrompt::messageBox(const std::string& text, session::Icon icon)
{
    QMessageBox box(qtIcon(icon), m_title, boxText(text), QMessageBox::Ok, m_parent);
    box.exec();
}

bool CQtPrompt::askYesNo(const std::string& text, bool defaultYes)
{
    QMessageBox box(QMessageBox::Question, m_title, boxText(text), QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    // Escape answers No whatever the default is.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::string CQtPrompt::chooseFile(const std::string& defaultName, session::FileFilter filter, bool save)
{
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a new file; opening needs one that exists.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QString filters = qtFileFilter(session::fileFilterText(filter));
    dialog.setNameFilters(filters.split(QStringLiteral(";;")));
    const QString name = QString::fromStdString(defaultName);
    // A bare extension (".xml") only sets what a typed name gets; a name is preselected.
    if (name.startsWith(QLatin1Char('.'))) {
        dialog.setDefaultSuffix(name.mid(1));
    } else if (!name.isEmpty()) {
        const QFileInfo info(name);
        // A bare name such as "out.xml" has the path ".", so the dialog's directory is left as it
        // is; "dir/out.xml" opens in dir.
        if (info.path() != QLatin1String("."))
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    // Cancel and an empty selection both give an empty string.
    return files.isEmpty() ? std::string() : files.first().toStdString();
}

} // namespace ui
