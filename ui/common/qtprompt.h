// The prompt interface shown with Qt: message boxes with the icons of the
// system's conventions, Yes/No questions, and the file chooser with the
// system's filters converted to Qt's form.
#pragma once

#include <QString>

#include "session/prompt.h"

class QWidget;

namespace ui {

// "Name (*.x)|*.x|все файлы (*.*)|*.*||" becomes "Name (*.x);;все файлы (*.*)";
// a name that does not show its pattern gets it appended in parentheses.
QString qtFileFilter(const char* windowsFilter);

class CQtPrompt : public session::CPrompt {
public:
    explicit CQtPrompt(QWidget* parent, QString title) : m_parent(parent), m_title(std::move(title)) {}

    void messageBox(const std::string& text, session::Icon icon) override;
    bool askYesNo(const std::string& text, bool defaultYes) override;
    std::string chooseFile(const std::string& defaultName, session::FileFilter filter, bool save) override;

private:
    QWidget* m_parent;
    QString m_title;
};

} // namespace ui
