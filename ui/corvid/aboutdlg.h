#pragma once
// CAboutDlg: the difference tool's about box "About Corvid": the main window's title and the
// command-line help, read-only.

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace ui {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  CAboutDlg(const QString& mainTitle, QWidget* parent = nullptr);

  QString titleText() const;
  QString helpText() const;

 private:
  QLabel* m_title;
  QPlainTextEdit* m_help;
};

}  // namespace ui
