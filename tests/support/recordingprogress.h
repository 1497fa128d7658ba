#pragma once
// A progress sink for tests: records every call in order and can press Cancel after a given
// number of isRunning() questions.

#include <string>
#include <vector>

#include "link/progresssink.h"

namespace testsupport {

class CRecordingProgress : public lnk::CProgressSink {
public:
    struct Shown {
        unsigned percent;
        std::string text;
    };

    bool isRunning() override;
    void setCaption(const std::string& text) override { captions.push_back(text); }
    void setStatus(const std::string& text) override { statuses.push_back(text); }
    void restart() override { ++restarts; }
    void showProgress(unsigned percent, const std::string& text) override { shown.push_back({percent, text}); }
    void showError(const std::string& text) override { errors.push_back(text); }

    // Cancel when isRunning() is asked for the (n+1)-th time; -1 never.
    void cancelAfter(long questions) { m_cancelAfter = questions; }
    long questions() const { return m_questions; }

    std::vector<std::string> captions;
    std::vector<std::string> statuses;
    std::vector<std::string> errors;
    std::vector<Shown> shown;
    unsigned restarts = 0;

private:
    long m_cancelAfter = -1;
    long m_questions = 0;
};

} // namespace testsupport
