#pragma once
// QtCorvidPrompts: the dialog's prompts as the user sees them: QMessageBox (error icon for
// failures, information icon for "Выполнено"), QFileDialog, QDialog::exec.

#include <QPointer>
#include <QWidget>

#include "ui/corvid/corvidprompts.h"

namespace ui {

class QtCorvidPrompts : public CorvidPrompts {
 public:
  // parent: the window the boxes belong to (not owned).
  explicit QtCorvidPrompts(QWidget* parent) : m_parent(parent) {}

  void error(const std::string& text) override;
  void information(const std::string& text) override;
  QString chooseFile(const QString& start) override;
  void runModal(QDialog& dialog) override;

 private:
  QPointer<QWidget> m_parent;
};

}  // namespace ui
