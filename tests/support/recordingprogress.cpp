/*
 * Counts isRunning() questions and presses Cancel before answering once cancelAfter's limit is
 * reached; cancelAfter(0) cancels on the first question.
 */
#include "recordingprogress.h"

namespace testsupport {

bool CRecordingProgress::isRunning()
{
    if (m_cancelAfter >= 0 && m_questions >= m_cancelAfter)
        cancel();
    ++m_questions;
    return CProgressSink::isRunning();
}

} // namespace testsupport
