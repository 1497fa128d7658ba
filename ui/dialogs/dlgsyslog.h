#pragma once
// "Системный лог": shows a log text read from the device; "Сохранить" writes the text
// shown, as it is (UTF-8), to a file the user chooses with the text filter.
#include <QDialog>

#include <string>

class QPlainTextEdit;

namespace session { class CPrompt; }

namespace ui {

class CDlgSyslog : public QDialog {
    Q_OBJECT
public:
    // text: UTF-8; prompt: the file chooser and the message on a failed write (not owned).
    CDlgSyslog(const std::string& text, session::CPrompt& prompt, QWidget* parent = nullptr);

public slots:
    // True when the text was written.
    bool save();

private:
    std::string m_text;
    session::CPrompt& m_prompt;
    QPlainTextEdit* m_view;
};

// Writes `text` to `path` whole; false when the file cannot be written. Shared by the
// log viewer and the seal journal's save buttons.
bool writeTextFile(const std::string& path, const std::string& text);

// Asks for a file with the text filter and writes `text` to it. A failed write is
// reported through the prompt. False when cancelled or failed.
bool saveTextAs(session::CPrompt& prompt, const std::string& defaultName, const std::string& text);

} // namespace ui
