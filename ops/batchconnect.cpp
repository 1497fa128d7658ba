/*
 * Runs an unattended job on a session. It points the session at the batch address over the network
 * transport and connects, making up to settings.attempts tries with a cancellable countdown
 * between them. It then runs the tasks in order and stops at the first failure. Tasks with a path
 * go to writeImage; the others send a bare command, wait for completion and reread the file table.
 * Each exit ends the session's operation, and the BatchOutcome tells the caller which stage ended
 * the run.
 */
#include "ops/batchconnect.h"

#include <cstdio>

#include "ops/filetable.h"
#include "ops/firmwarewrite.h"

namespace ops {

namespace {

// Ten steps a second, the caption showing the whole seconds left. False when
// the user cancelled.
bool pauseBeforeRetry(session::CMyBaseConnect& s, unsigned seconds) {
    // For 3 seconds this is 30 steps: tenths 0-9 show 3, 10-19 show 2 and 20-29 show 1. Cancel is
    // checked after each 100 ms pause.
    for (unsigned tenth = 0; tenth < seconds * 10; ++tenth) {
        char text[64];
        std::snprintf(text, sizeof text, "Повтор, пауза. %u сек", seconds - tenth / 10);
        s.progress().setCaption(text);
        s.timing().pause(100);
        if (!s.progress().isRunning()) return false;
    }
    return true;
}

bool runTask(session::CMyBaseConnect& s, const BatchTask& task) {
    s.progress().setCaption(task.caption);
    const auto code = static_cast<std::uint16_t>(task.code);
    // A task with a path is a firmware write. Its code is cut to 16 bits, which holds every code
    // in the task table.
    if (!task.path.empty()) return writeImage(s, code, task.path);
    s.timing().pause(10);
    if (!s.send().Command(code, 0)) return false;
    if (!s.send().WaitCompletion(nullptr, code)) return false;
    // After a command without a file succeeds, the file table is reread, and that result is the
    // task's result.
    return ReadFileTable(s);
}

}  // namespace

bool CBatchConnect::ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLineError failure;
    if (parseCommandLine(args, m_batch, m_tasks, failure)) return true;
    // Only an unknown -e or -w letter shows a box here. Any other failure just hands back the
    // argument.
    if (failure.letterOutsideTable) prompt().messageBox(kCommandLineError, session::Icon::Error);
    error = failure.argument;
    return false;
}

// Does nothing; RunBatch calls it before each task.
void CBatchConnect::OnBatchTask(int) {}

BatchOutcome CBatchConnect::RunBatch() {
    return runBatch(*this, m_batch, m_tasks, [this](int index) { OnBatchTask(index); });
}

BatchOutcome runBatch(session::CMyBaseConnect& s, const BatchSettings& settings,
                      const std::vector<BatchTask>& tasks, const std::function<void(int)>& beforeTask) {
    BatchOutcome outcome;
    s.m_address = settings.address;
    s.m_transport = session::kTransportNetwork;
    // OnRefresh runs after the address and transport are set and before any connection attempt.
    s.OnRefresh();

    bool connected = false;
    // Attempts count from 1. With attempts set to 0 the loop never runs, and the run ends as
    // NoConnection with attempts 0.
    for (unsigned attempt = 1; attempt <= settings.attempts && !connected; ++attempt) {
        if (attempt > 1) {
            const bool waited = pauseBeforeRetry(s, settings.pauseSeconds);
            // EndOperation runs after each pause, before either the cancel handling or the next
            // attempt.
            s.EndOperation(true, false);
            if (!waited) {
                s.prompt().messageBox("Выполнение прервано!", session::Icon::Error);
                s.CloseLink();
                outcome.result = BatchOutcome::Cancelled;
                return outcome;
            }
        }
        outcome.attempts = attempt;
        connected = s.ConnectAndIdentify(false);
    }
    if (!connected) {
        s.prompt().messageBox("Невозможно подключиться!", session::Icon::Error);
        s.EndOperation(true, false);
        s.CloseLink();
        outcome.result = BatchOutcome::NoConnection;
        return outcome;
    }

    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (beforeTask) beforeTask(static_cast<int>(i));
        if (!runTask(s, tasks[i])) {
            outcome.result = BatchOutcome::TaskFailed;
            outcome.failedTask = static_cast<int>(i);
            // Read from the sender right after the failure, before EndOperation.
            outcome.declined = s.send().declined();
            // This exit, like a failed restart, ends the operation as failed without calling
            // CloseLink.
            s.EndOperation(false, false);
            return outcome;
        }
    }

    if (settings.restartAfterRun) {
        s.progress().setCaption("Перезагрузка");
        s.timing().pause(10);
        // The device restarts at once and reports nothing, so nothing is awaited.
        if (!s.send().Command(kRestartCode, 0)) {
            outcome.result = BatchOutcome::RestartFailed;
            s.EndOperation(false, false);
            return outcome;
        }
    }

    s.EndOperation(true, false);
    s.CloseLink();
    // OnClosePanel runs only after a run that got this far with -exit set.
    if (settings.exitAfterRun) s.OnClosePanel();
    return outcome;
}

}  // namespace ops
