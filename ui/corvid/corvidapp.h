#pragma once
// CCorvidApp: the difference tool as a program: the Qt application and the dialog, shown modally
// until it closes.

#include <QApplication>
#include <string>
#include <vector>

namespace ui {

class CCorvidApp {
 public:
  // argc and argv as main() got them; they must outlive the application.
  CCorvidApp(int& argc, char** argv);

  // Runs the dialog with the command line; 0 when it closes.
  int run();

 private:
  // Taken before QApplication strips the options it knows, so the dialog sees every argument.
  std::vector<std::string> m_arguments;
  QApplication m_application;
};

}  // namespace ui
