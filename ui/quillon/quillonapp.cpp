/*
 * Starts the Qt application, sets its organisation and application names, builds the main window,
 * initialises it with the command line and the current directory, runs it modally, and destroys it
 * before returning.
 */
#include "ui/quillon/quillonapp.h"

#include <QApplication>
#include <QIcon>
#include <string>
#include <unistd.h>
#include <vector>

#include "ui/quillon/quillondlg.h"

namespace ui {

CQuillonApp::CQuillonApp() = default;
CQuillonApp::~CQuillonApp() = default;

namespace {

std::string workingDirectory()
{
    // If getcwd fails, for instance on a path longer than 4096 bytes, the folder is an empty
    // string.
    std::vector<char> buffer(4096);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr)
        return {};
    return buffer.data();
}

} // namespace

int CQuillonApp::run(int argc, char** argv)
{
    // POSIX sockets need no start-up, so there is no socket failure to show.
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("zelom"));
    QApplication::setApplicationName(QStringLiteral("quillon"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillon"));

    std::vector<std::string> args(argv, argv + argc);
    m_mainWindow = std::make_unique<CQuillonDlg>();
    m_mainWindow->OnInitDialog(args, workingDirectory());
    m_mainWindow->exec();
    // The window goes before the QApplication does, and the status is 0 whatever the window did.
    m_mainWindow.reset();
    return 0;
}

} // namespace ui
