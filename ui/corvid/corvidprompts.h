#pragma once
// CorvidPrompts: what the difference dialog shows outside its own window: the driver's messages
// (it is the driver's Reporter), the file chooser and the about box. The window uses
// QtCorvidPrompts; tests script their own, so no modal box ever waits in a test.

#include <QString>

#include "corvid/reporter.h"

class QDialog;

namespace ui {

class CorvidPrompts : public corvid::Reporter {
 public:
  // A file's path chosen with the XML filter, starting from start (may be empty or name a file
  // that does not exist yet); empty when the user cancels.
  virtual QString chooseFile(const QString& start) = 0;
  // Shows one of the window's own dialogs (the about box) modally.
  virtual void runModal(QDialog& dialog) = 0;
};

}  // namespace ui
