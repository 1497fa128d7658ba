/*
 * Builds the difference tool's window and keeps corvid::Options in step with its fields.
 * updateData copies fields to options before each action, and options to fields after construction
 * and after browsing. createDifference, applyDifference and runAutomatic each build a
 * corvid::Driver on the prompts and hand it m_options. The constructor parses the command line
 * into m_options; when it asks for automatic mode, a single-shot timer starts the run once the
 * event loop turns. Paired fields mirror each other's typing, so both groups show one source path
 * and one difference path.
 */
#include "ui/corvid/corviddlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "corvid/commandline.h"
#include "corvid/driver.h"
#include "ui/corvid/aboutdlg.h"
#include "ui/corvid/qtcorvidprompts.h"

namespace ui {

namespace {

// The dialog's own file version, shown in its title; it is not the project's version.
constexpr int kFileVersion[4] = {1, 1, 2, 0};
// Delay before the automatic run, counted from construction; it can fire only once exec's event
// loop runs.
constexpr int kAutoTimerMs = 300;

void setId(QWidget* widget, int id) {
  // Object names here are the bare number, such as "1000", unlike the "ctl<id>" form in
  // controlid.h.
  widget->setObjectName(QString::number(id));
  widget->setProperty("controlId", id);
}

// A name typed without an extension gets ".xml", as the chooser's default extension gives it.
QString withDefaultExtension(const QString& path) {
  // Only the file name is checked, so "dir.v2/out" still gets ".xml" while "out.txt" is kept.
  if (QFileInfo(path).fileName().contains(QLatin1Char('.'))) return path;
  return path + QStringLiteral(".xml");
}

QString fromUtf8(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

CCorvidDlg::CCorvidDlg(const std::vector<std::string>& arguments, CorvidPrompts* prompts,
                       QWidget* parent)
    : QDialog(parent), m_prompts(prompts) {
  // When the caller gives no prompts, the dialog makes Qt ones and owns them through m_ownPrompts.
  if (m_prompts == nullptr) {
    m_ownPrompts = std::make_unique<QtCorvidPrompts>(this);
    m_prompts = m_ownPrompts.get();
  }
  // __DATE__ is the compile date. The app title is empty and the last part is 0, so the title
  // reads "Corvid   <date>  Ver. 1.1.2".
  setWindowTitle(QStringLiteral("Corvid  ") +
                 versionText(QString(), QStringLiteral(__DATE__), kFileVersion[0], kFileVersion[1],
                             kFileVersion[2], kFileVersion[3]));

  auto* compare = new QGroupBox(QStringLiteral("Сравнить файлы"), this);
  auto* compareGrid = new QGridLayout(compare);
  m_source = addPathRow(compareGrid, 0, QStringLiteral("Исходный файл"), 1000, 1001, Field::Source);
  m_changed = addPathRow(compareGrid, 1, QStringLiteral("Измененный файл"), 1002, 1003, Field::Changed);
  m_items = addPathRow(compareGrid, 2, QStringLiteral("Обрабатываемые элементы"), 1014, 1015,
                       Field::Items);
  m_diffCreate = addPathRow(compareGrid, 3, QStringLiteral("Файл различий"), 1005, 1006,
                            Field::Difference);
  m_attributesOnly = addCheckBox(QStringLiteral("Создавать различия в атрибутах"), 1019);
  compareGrid->addWidget(m_attributesOnly, 4, 1);
  QPushButton* create = addButton(QStringLiteral("Создать файл различий"), 1004);
  // Spans the field and browse columns, aligned right.
  compareGrid->addWidget(create, 5, 1, 1, 2, Qt::AlignRight);

  auto* apply = new QGroupBox(QStringLiteral("Применить различия"), this);
  auto* applyGrid = new QGridLayout(apply);
  m_sourceApply = addPathRow(applyGrid, 0, QStringLiteral("Исходный файл"), 1008, 1009, Field::Source);
  m_diffApply = addPathRow(applyGrid, 1, QStringLiteral("Файл различий"), 1010, 1011,
                           Field::Difference);
  m_result = addPathRow(applyGrid, 2, QStringLiteral("Файл результата"), 1012, 1013, Field::Result);
  // The trailing space and the spelling are the caption as users know it.
  m_removeBeforeAdd =
      addCheckBox(QStringLiteral("При добавлении элеменов удалять существующие "), 1017);
  applyGrid->addWidget(m_removeBeforeAdd, 3, 1);
  QPushButton* applyButton = addButton(QStringLiteral("Применить различия"), 1007);
  applyGrid->addWidget(applyButton, 4, 1, 1, 2, Qt::AlignRight);

  // Both groups' label columns as wide as the widest label, so the fields line up.
  const int labelWidth = qMax(compareGrid->itemAtPosition(2, 0)->sizeHint().width(),
                              applyGrid->itemAtPosition(2, 0)->sizeHint().width());
  // Row 2 holds each group's longest caption, so its width is the one to match.
  compareGrid->setColumnMinimumWidth(0, labelWidth);
  applyGrid->setColumnMinimumWidth(0, labelWidth);

  m_utf8 = addCheckBox(QStringLiteral("Создавать файлы в UTF-8"), 1016);

  // No system menu to hook on Linux: the about box has a button of its own.
  QPushButton* about = addButton(QStringLiteral("&About Corvid..."), 16);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Relabels Cancel; Ok accepts and Отмена rejects, and either one closes the window.
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(about);
  bottom->addStretch();
  bottom->addWidget(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(compare);
  layout->addWidget(apply);
  layout->addWidget(m_utf8);
  layout->addLayout(bottom);

  // The two source fields are one value and the two difference fields always hold the same
  // path, so typing in one shows in the other at once.
  connect(m_source, &QLineEdit::textEdited, m_sourceApply, &QLineEdit::setText);
  // textEdited fires only on the user's typing, not on setText, so the mirrored text does not echo
  // back.
  connect(m_sourceApply, &QLineEdit::textEdited, m_source, &QLineEdit::setText);
  connect(m_diffCreate, &QLineEdit::textEdited, m_diffApply, &QLineEdit::setText);
  connect(m_diffApply, &QLineEdit::textEdited, m_diffCreate, &QLineEdit::setText);

  connect(create, &QPushButton::clicked, this, &CCorvidDlg::createDifference);
  connect(applyButton, &QPushButton::clicked, this, &CCorvidDlg::applyDifference);
  connect(about, &QPushButton::clicked, this, &CCorvidDlg::showAbout);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Parsing starts from the options the dialog holds, and the parsed ones replace them before the
  // fields are filled.
  const corvid::CommandLine line = corvid::CommandLine::parse(arguments, m_options);
  m_options = line.options();
  updateData(false);

  m_autoTimer.setSingleShot(true);
  m_autoTimer.setInterval(kAutoTimerMs);
  connect(&m_autoTimer, &QTimer::timeout, this, &CCorvidDlg::runAutomatic);
  // Only an automatic request starts the timer; otherwise the dialog waits for the user.
  if (line.automatic()) m_autoTimer.start();
}

CCorvidDlg::~CCorvidDlg() = default;

QString CCorvidDlg::versionText(const QString& appTitle, const QString& buildDate, int major,
                                int minor, int build, int privatePart) {
  // asprintf takes %s as UTF-8 bytes, so both texts are converted and kept alive for the call.
  const QByteArray title = appTitle.toUtf8();
  const QByteArray date = buildDate.toUtf8();
  // Title "T", date "D" and parts 2, 0, 5, 3 give "T D  Ver. 2.0.5 beta 3".
  if (privatePart != 0) {
    return QString::asprintf("%s %s  Ver. %d.%d.%d beta %d", title.constData(), date.constData(),
                             major, minor, build, privatePart);
  }
  return QString::asprintf("%s %s  Ver. %d.%d.%d", title.constData(), date.constData(), major,
                           minor, build);
}

QLineEdit* CCorvidDlg::addPathRow(QGridLayout* grid, int row, const QString& label, int fieldId,
                                  int browseId, Field field) {
  auto* edit = new QLineEdit(this);
  setId(edit, fieldId);
  // At least 48 'x' widths wide, for example 336 pixels with a 7-pixel 'x'.
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);
  auto* caption = new QLabel(label, this);
  caption->setBuddy(edit);
  auto* button = new QPushButton(QStringLiteral("..."), this);
  setId(button, browseId);
  // Not auto-default, so Enter is not taken as a click on a browse button.
  button->setAutoDefault(false);
  button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
  // The lambda holds the edit and its Field, so each row's button knows which option to set.
  connect(button, &QPushButton::clicked, this, [this, edit, field] { browse(*edit, field); });
  grid->addWidget(caption, row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(button, row, 2);
  return edit;
}

QCheckBox* CCorvidDlg::addCheckBox(const QString& label, int id) {
  auto* box = new QCheckBox(label, this);
  setId(box, id);
  return box;
}

QPushButton* CCorvidDlg::addButton(const QString& label, int id) {
  auto* button = new QPushButton(label, this);
  setId(button, id);
  button->setAutoDefault(false);
  return button;
}

void CCorvidDlg::updateData(bool fromControls) {
  struct Binding {
    QLineEdit* edit;
    // A pointer to member, so one loop serves every path field in both directions.
    std::string corvid::Options::*value;
  };
  // 1008 after 1000: when the two source fields differ, the second one's text is the value.
  const Binding paths[] = {
      {m_source, &corvid::Options::sourcePath},      {m_changed, &corvid::Options::changedPath},
      {m_items, &corvid::Options::itemsPath},        {m_diffCreate, &corvid::Options::diffCreatePath},
      {m_sourceApply, &corvid::Options::sourcePath}, {m_diffApply, &corvid::Options::diffApplyPath},
      {m_result, &corvid::Options::resultPath},
  };
  struct Check {
    QCheckBox* box;
    bool corvid::Options::*value;
  };
  const Check checks[] = {
      {m_utf8, &corvid::Options::utf8},
      {m_removeBeforeAdd, &corvid::Options::removeBeforeAdd},
      {m_attributesOnly, &corvid::Options::attributesOnly},
  };
  for (const Binding& binding : paths) {
    if (fromControls) {
      m_options.*binding.value = binding.edit->text().toStdString();
    } else {
      // Writing back gives both source fields the one sourcePath text.
      binding.edit->setText(fromUtf8(m_options.*binding.value));
    }
  }
  for (const Check& check : checks) {
    if (fromControls) {
      m_options.*check.value = check.box->isChecked();
    } else {
      check.box->setChecked(m_options.*check.value);
    }
  }
}

void CCorvidDlg::browse(const QLineEdit& edit, Field field) {
  // Saves the typed text first, so the write-back after the choice does not wipe edits in other
  // fields.
  updateData(true);
  const QString chosen = m_prompts->chooseFile(edit.text());
  // A cancelled chooser leaves the fields as they were.
  if (chosen.isEmpty()) return;
  const std::string path = withDefaultExtension(chosen).toStdString();
  switch (field) {
    // sourcePath is bound to both source fields, so the write-back below fills both.
    case Field::Source: m_options.sourcePath = path; break;
    case Field::Changed: m_options.changedPath = path; break;
    case Field::Items: m_options.itemsPath = path; break;
    case Field::Difference:
      m_options.diffCreatePath = path;
      m_options.diffApplyPath = path;
      break;
    case Field::Result: m_options.resultPath = path; break;
  }
  updateData(false);
}

void CCorvidDlg::createDifference() {
  updateData(true);
  // A fresh driver for each click, on the same prompts, so its messages go through the dialog's
  // boxes.
  corvid::Driver driver(*m_prompts);
  driver.createDifference(m_options, true);
}

void CCorvidDlg::applyDifference() {
  updateData(true);
  corvid::Driver driver(*m_prompts);
  driver.applyDifference(m_options, true);
}

void CCorvidDlg::runAutomatic() {
  m_autoTimer.stop();
  corvid::Driver driver(*m_prompts);
  // A file that cannot be loaded keeps the window open so the user can mend the path; a write
  // failure has been shown and ends the run like success.
  if (driver.runAutomatic(m_options) == corvid::Driver::Outcome::LoadFailed) return;
  // done(0) ends exec with 0 and closes the dialog.
  done(0);
}

void CCorvidDlg::showAbout() {
  CAboutDlg about(windowTitle(), this);
  // Shown through the prompts, which decide how the modal box is run.
  m_prompts->runModal(about);
}

}  // namespace ui
