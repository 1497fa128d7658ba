#pragma once
// CCorvidDlg: the difference tool's window. Two groups, "Сравнить файлы" and "Применить
// различия", whose fields hold the driver's Options; the buttons run the same corvid::Driver as
// corvid-cli. The command line given at construction fills the fields and may start the
// automatic mode on a one-shot 300 ms timer. Each control's object name is its numeric id
// ("1000", "1004", ...; "16" for the about entry).

#include <QDialog>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "corvid/options.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace ui {

class CorvidPrompts;

class CCorvidDlg : public QDialog {
  Q_OBJECT

 public:
  // arguments: the command line after the program name (UTF-8). prompts: where messages, the
  // file chooser and the about box go; null for the real boxes. Not owned.
  explicit CCorvidDlg(const std::vector<std::string>& arguments, CorvidPrompts* prompts = nullptr,
                      QWidget* parent = nullptr);
  ~CCorvidDlg() override;

  // The values as last taken from or given to the fields.
  const corvid::Options& options() const { return m_options; }
  // Active from construction until it fires when the command line asked for an automatic mode.
  const QTimer& autoTimer() const { return m_autoTimer; }

  // "%s %s  Ver. %d.%d.%d", with " beta %d" when privatePart is not zero.
  static QString versionText(const QString& appTitle, const QString& buildDate, int major,
                             int minor, int build, int privatePart);

 private:
  enum class Field { Source, Changed, Items, Difference, Result };

  QLineEdit* addPathRow(QGridLayout* grid, int row, const QString& label, int fieldId,
                        int browseId, Field field);
  QCheckBox* addCheckBox(const QString& label, int id);
  QPushButton* addButton(const QString& label, int id);
  // Fields to values (true) or values to fields (false).
  void updateData(bool fromControls);
  // Browsing with either field of a pair writes the chosen path into both.
  void browse(const QLineEdit& edit, Field field);
  void createDifference();
  void applyDifference();
  void runAutomatic();
  void showAbout();

  std::unique_ptr<CorvidPrompts> m_ownPrompts;
  CorvidPrompts* m_prompts;
  corvid::Options m_options;
  QTimer m_autoTimer;

  QLineEdit* m_source = nullptr;       // 1000
  QLineEdit* m_changed = nullptr;      // 1002
  QLineEdit* m_items = nullptr;        // 1014
  QLineEdit* m_diffCreate = nullptr;   // 1005
  QLineEdit* m_sourceApply = nullptr;  // 1008
  QLineEdit* m_diffApply = nullptr;    // 1010
  QLineEdit* m_result = nullptr;       // 1012
  QCheckBox* m_utf8 = nullptr;             // 1016
  QCheckBox* m_removeBeforeAdd = nullptr;  // 1017
  QCheckBox* m_attributesOnly = nullptr;   // 1019
};

}  // namespace ui
