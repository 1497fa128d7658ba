/*
 * Builds the about box from the main window's title and the command-line help text, and gives both
 * texts back for reading.
 */
#include "ui/corvid/aboutdlg.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "corvid/commandline.h"

namespace ui {

CAboutDlg::CAboutDlg(const QString& mainTitle, QWidget* parent)
    : QDialog(parent), m_title(new QLabel(mainTitle, this)), m_help(new QPlainTextEdit(this)) {
  setWindowTitle(QStringLiteral("About Corvid"));
  m_title->setObjectName(QStringLiteral("title"));
  m_help->setObjectName(QStringLiteral("help"));
  m_help->setReadOnly(true);
  // No wrapping, so each help line stays one line and the width set below decides what fits.
  m_help->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_help->setPlainText(QString::fromStdString(corvid::CommandLine::helpText("\n")));

  // Wide and tall enough for the whole help without scrolling.
  const QFontMetrics metrics(m_help->font());
  // 76 'x' widths by 17 lines; with an 8-pixel 'x' and 16-pixel lines that is 608 by 272 pixels.
  m_help->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('x')) * 76,
                         metrics.lineSpacing() * 17);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_title);
  layout->addWidget(m_help);
  layout->addWidget(buttons);
}

QString CAboutDlg::titleText() const {
  return m_title->text();
}

QString CAboutDlg::helpText() const {
  return m_help->toPlainText();
}

}  // namespace ui
