// The session's way of asking and telling the user: message boxes, Yes/No
// questions and the file chooser. The window shows dialogs, the command line
// writes to the terminal, tests script the answers. All texts are UTF-8.
#pragma once

#include <string>

namespace session {

enum class Icon { Error, Information, Question, Warning };

// The file chooser's filter kinds; the numbers are the ones the settings and
// operations use.
enum class FileFilter { Text = 0, Firmware = 1, Xml = 2, Uid = 3, Image = 4 };

// The filter as the Windows-style text "Name (*.x)|*.x|все файлы (*.*)|*.*||";
// front ends convert it to their own form.
const char* fileFilterText(FileFilter filter);

class CPrompt {
public:
    virtual ~CPrompt() = default;

    // Shows the text with the icon and an OK button; returns when the user
    // has closed it.
    virtual void messageBox(const std::string& text, Icon icon) = 0;

    // A question with Yes and No; defaultYes says which button is preselected
    // (No for destructive actions). Returns true for Yes.
    virtual bool askYesNo(const std::string& text, bool defaultYes) = 0;

    // Asks for a file to open (save = false) or to save, offering the
    // filter's first entry and defaultName; returns the path, or an empty
    // text when the user cancelled.
    virtual std::string chooseFile(const std::string& defaultName, FileFilter filter, bool save) = 0;
};

} // namespace session
