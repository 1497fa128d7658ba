// A session that can run the unattended job: it holds the batch settings and
// task list parsed from the command line at start-up, and runs them: connect
// with retries and a counted-down pause, run the tasks in order, stop at the
// first that fails, optionally restart the device. The batch always connects
// over TCP. The window and quillon-cli derive their sessions from it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ops/batchcommandline.h"
#include "session/mybaseconnect.h"

namespace ops {

struct BatchOutcome {
    enum Result {
        Completed,      // every task done (and the restart sent when asked)
        NoConnection,   // no attempt connected: "Невозможно подключиться!" was shown
        Cancelled,      // cancelled during a pause: "Выполнение прервано!" was shown
        TaskFailed,     // failedTask says which
        RestartFailed,  // the restart command could not be sent
    };
    Result result = Completed;
    int failedTask = -1;    // index into the task list
    bool declined = false;  // the failed task ended with the device's 2105 decline
    unsigned attempts = 0;  // connection attempts made
};

class CBatchConnect : public session::CMyBaseConnect {
public:
    // Parses into m_batch and m_tasks. A letter outside the task table shows
    // "Ошибка в командной строке!" here; the start-up then shows the failing
    // argument.
    bool ParseCommandLine(const std::vector<std::string>& args, std::string& error) override;

    // *Run batch* with m_batch and m_tasks.
    BatchOutcome RunBatch();

    // Called before each task runs (index into m_tasks); nothing by default.
    virtual void OnBatchTask(int index);

    BatchSettings m_batch;
    std::vector<BatchTask> m_tasks;
};

// *Run batch* on any session; beforeTask (may be empty) is called with each
// task's index before it runs.
BatchOutcome runBatch(session::CMyBaseConnect& s, const BatchSettings& settings,
                      const std::vector<BatchTask>& tasks, const std::function<void(int)>& beforeTask = {});

}  // namespace ops
