// The programmer's application object: runs the main window modally and
// ends when it closes.
#pragma once

#include <memory>

namespace ui {

class CQuillonDlg;

class CQuillonApp {
public:
    CQuillonApp();
    ~CQuillonApp();
    // argc/argv as main() got them; the exit status of the program.
    int run(int argc, char** argv);
    // The main window while it runs, else nullptr.
    CQuillonDlg* mainWindow() const { return m_mainWindow.get(); }

private:
    std::unique_ptr<CQuillonDlg> m_mainWindow;
};

} // namespace ui
