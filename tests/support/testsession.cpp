/*
 * Implements the recording test session and its scripted prompt. Each hook override appends its
 * name and arguments to events before the base behaviour runs. Questions and file choices are
 * taken in order from the scripted queues. The constructor wires the session's own clock, progress
 * sink and prompt into the base, so all three are observed.
 */
#include "tests/support/testsession.h"

#include <poll.h>

#include <algorithm>

namespace testsupport {

bool RecordingPrompt::askYesNo(const std::string& text, bool defaultYes)
{
    questions.push_back(text);
    questionDefaults.push_back(defaultYes);
    // Once out of answers, the reply is No whatever defaultYes says; the question and its default
    // are still recorded.
    if (answers.empty())
        return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

std::string RecordingPrompt::chooseFile(const std::string&, session::FileFilter filter, bool)
{
    chooserFilters.push_back(filter);
    // An empty path is the cancelled choice.
    if (files.empty())
        return {};
    std::string path = files.front();
    files.pop_front();
    return path;
}

CTestSession::CTestSession()
{
    setTiming(&clock);
    setProgress(&sink);
    setPrompt(&prompts);
}

void CTestSession::OnSettingsLoaded(const xml::XmlDocument& settings)
{
    events.push_back("OnSettingsLoaded");
    CMyBaseConnect::OnSettingsLoaded(settings);
}

void CTestSession::OnSetSerialPort(const std::string& name, std::uint32_t speed)
{
    events.push_back("OnSetSerialPort(" + name + "," + std::to_string(speed) + ")");
    CMyBaseConnect::OnSetSerialPort(name, speed);
}

void CTestSession::BeginOperation()
{
    events.push_back("BeginOperation");
    CMyBaseConnect::BeginOperation();
}

void CTestSession::EndOperation(bool result, bool announce)
{
    events.push_back(std::string("EndOperation(") + (result ? "true" : "false") + "," + (announce ? "true" : "false") +
                     ")");
    CMyBaseConnect::EndOperation(result, announce);
}

// Only records the event and runs the test's callback, so the callback sees the event already
// recorded.
void CTestSession::OnBeforeOpenLink()
{
    events.push_back("OnBeforeOpenLink");
    if (beforeOpenLink)
        beforeOpenLink(*this);
}

// Keeps the latest state instead of logging an event.
void CTestSession::EnableControls(bool idle)
{
    controlsEnabled = idle;
}

void CTestSession::OnClosePanel()
{
    events.push_back("OnClosePanel");
}

void CTestSession::OnRefresh()
{
    events.push_back("OnRefresh");
}

void CTestSession::OnConnected()
{
    events.push_back("OnConnected");
}

void CTestSession::OnDisconnected()
{
    events.push_back("OnDisconnected");
}

void CTestSession::OnIdentified()
{
    events.push_back("OnIdentified");
}

void CTestSession::OnNotify(int code)
{
    events.push_back("OnNotify(" + std::to_string(code) + ")");
}

std::vector<std::string> CTestSession::messageTexts() const
{
    std::vector<std::string> out;
    for (const auto& m : prompts.messages)
        out.push_back(m.text);
    return out;
}

unsigned CTestSession::count(const std::string& event) const
{
    // Counts exact matches only, arguments included: "OnNotify(3)" matches, but "OnNotify" does
    // not.
    return static_cast<unsigned>(std::count(events.begin(), events.end(), event));
}

std::vector<std::string> CTestSession::fileColumn() const
{
    std::vector<std::string> out;
    for (const auto& row : m_fileList)
        out.push_back(row.file);
    return out;
}

} // namespace testsupport
