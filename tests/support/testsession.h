// A session for tests: every hook, prompt and progress call is recorded as
// the user would have seen it, questions and the file chooser take scripted
// answers, and all pauses run on a virtual clock. Device operations of every
// library are tested through it, against the in-memory driver or zelom-sim.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/patienttiming.h"
#include "link/progresssink.h"
#include "tests/support/recordingprogress.h"
#include "session/mybaseconnect.h"
#include "session/prompt.h"

namespace testsupport {

struct Message {
    std::string text;
    session::Icon icon;
    bool operator==(const Message&) const = default;
};

// Message boxes and questions, with scripted answers.
class RecordingPrompt : public session::CPrompt {
public:
    void messageBox(const std::string& text, session::Icon icon) override { messages.push_back({text, icon}); }
    // Answers from `answers` in order; No when the script has run out.
    bool askYesNo(const std::string& text, bool defaultYes) override;
    // Paths from `files` in order; cancelled when the script has run out.
    std::string chooseFile(const std::string& defaultName, session::FileFilter filter, bool save) override;

    std::vector<Message> messages;
    std::vector<std::string> questions;
    std::vector<bool> questionDefaults;
    std::deque<bool> answers;
    std::vector<session::FileFilter> chooserFilters;
    std::deque<std::string> files;
};

class CTestSession : public session::CMyBaseConnect {
public:
    CTestSession();

    // Each hook appends its name (with arguments) to `events`.
    void OnSettingsLoaded(const xml::XmlDocument& settings) override;
    void OnSetSerialPort(const std::string& name, std::uint32_t speed) override;
    void BeginOperation() override;
    void EndOperation(bool result, bool announce) override;
    void OnBeforeOpenLink() override;
    void EnableControls(bool idle) override;
    void OnClosePanel() override;
    void OnRefresh() override;
    void OnConnected() override;
    void OnDisconnected() override;
    void OnIdentified() override;
    void OnNotify(int code) override;

    // Runs inside OnBeforeOpenLink, as the window fills in its fields there.
    std::function<void(CTestSession&)> beforeOpenLink;

    // The texts of all message boxes, in order.
    std::vector<std::string> messageTexts() const;
    // How often the named event was recorded.
    unsigned count(const std::string& event) const;
    // The file list column "Файл".
    std::vector<std::string> fileColumn() const;

    std::vector<std::string> events;
    bool controlsEnabled = true;
    CRecordingProgress sink;
    RecordingPrompt prompts;
    PatientTiming clock;
};

} // namespace testsupport
