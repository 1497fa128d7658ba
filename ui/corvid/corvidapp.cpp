/*
 * m_arguments is declared before m_application, so argv is copied before QApplication sees it; run
 * then shows the dialog modally and returns 0.
 */
#include "ui/corvid/corvidapp.h"

#include "ui/corvid/corviddlg.h"

namespace ui {

CCorvidApp::CCorvidApp(int& argc, char** argv)
    : m_arguments(argv + 1, argv + argc), m_application(argc, argv) {}

int CCorvidApp::run() {
  CCorvidDlg dialog(m_arguments);
  dialog.exec();
  return 0;
}

}  // namespace ui
