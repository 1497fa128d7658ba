#include "ui/corvid/qtcorvidprompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace ui {

namespace {

// The driver's texts end lines with "\r\n"; a Qt label wants "\n" alone.
QString boxText(const std::string& text) {
  return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void showBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text) {
  QMessageBox box(icon, QStringLiteral("Corvid"), boxText(text), QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

void QtCorvidPrompts::error(const std::string& text) {
  showBox(m_parent, QMessageBox::Critical, text);
}

void QtCorvidPrompts::information(const std::string& text) {
  showBox(m_parent, QMessageBox::Information, text);
}

QString QtCorvidPrompts::chooseFile(const QString& start) {
  QFileDialog dialog(m_parent);
  // Any name, existing or not: the same chooser picks inputs and the files to be written.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters({QStringLiteral("XML файлы (*.xml)"), QStringLiteral("все файлы (*.*)")});
  dialog.setDefaultSuffix(QStringLiteral("xml"));
  if (!start.isEmpty()) {
    const QFileInfo info(start);
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

void QtCorvidPrompts::runModal(QDialog& dialog) {
  dialog.exec();
}

}  // namespace ui
