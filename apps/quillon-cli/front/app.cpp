/*
 * Dispatches a run to help, version, the "-a" batch grammar or a registered command, and maps
 * outcomes to exit codes. The batch path parses with the session's own parser and makes relative
 * file paths absolute from the working directory. After the run it prints the last file table.
 * BatchCliSession snapshots the front end's error count at each task, so a failed task that
 * printed nothing still gets an explanation.
 */
#include "front/app.h"

#include <unistd.h>

#include <cstdio>

#include "front/clisession.h"
#include "front/command.h"
#include "front/devicereport.h"
#include "front/deviceoptions.h"
#include "zelom_version.h"

namespace cli {

namespace {

// First part of helpText, before the generated command list.
const char kBatchHelp[] =
    "Usage:\n"
    "  quillon-cli -a<address>[:<port>] [-cr<attempts>] [-cp<seconds>] [-e<letter>]...\n"
    "              [-w<letter><file>]... [-defrag] [-restart] [-exit]\n"
    "  quillon-cli <command> <device> [options]\n"
    "  quillon-cli --help | --version\n"
    "\n"
    "Batch job (the programmer window's command line; the device is reached over TCP):\n"
    "  -a<address>        device IPv4 address with an optional :port (port 80 when none); first\n"
    "  -cr<n>             connection attempts (default 3; 0 never connects)\n"
    "  -cp<n>             pause between attempts in seconds (default 5)\n"
    "  -e<letter>         erase the slot of that kind\n"
    "  -w<letter><file>   write the file into the slot of that kind (no blank before the file)\n"
    "  -defrag            defragment the FLASH\n"
    "  -restart           restart the device after all tasks (not waited for)\n"
    "  -exit              accepted for the window's sake; quillon-cli always exits\n"
    "  Letters: c coprocessor program, d diagnostics, f programmer, g coprocessor programmer,\n"
    "           i disk image, m main program, z factory configuration.\n"
    "  Tasks run in the order given and stop at the first that fails. A relative <file> is\n"
    "  taken from the working directory.\n"
    "\n";

// Appended last by helpText, after the device option help.
const char kExitHelp[] =
    "\n"
    "Messages, captions and progress go to standard error (UTF-8); results to standard output.\n"
    "Questions are asked on the terminal; without one they are answered \"No\". Ctrl-C cancels.\n"
    "Exit status: 0 done, 1 no connection, a task failed or was cancelled, 2 command line error.\n";

// Empty when getcwd fails (for example, a path longer than the buffer). Relative paths are then
// left as typed.
std::string currentFolder() {
    char buffer[4096];
    if (!::getcwd(buffer, sizeof buffer)) return {};
    return buffer;
}

// The session used by the batch: notes the errors shown before each task so
// that a task failing without a message of its own can still be explained.
class BatchCliSession : public CliSession {
public:
    // Keeps its own reference to the front end to read errorsShown.
    explicit BatchCliSession(Frontend& front) : CliSession(front), m_front(front) {}
    // The task index is ignored; only the error count at that moment matters.
    void OnBatchTask(int) override { m_errorsBeforeTask = m_front.errorsShown(); }
    // True when neither an error box nor a reported progress error appeared since the last
    // OnBatchTask.
    bool taskWasSilent() const { return m_front.errorsShown() == m_errorsBeforeTask; }

private:
    Frontend& m_front;
    unsigned m_errorsBeforeTask = 0;
};

}  // namespace

// Each command gives a synopsis line and an indented summary line, in name order from commands().
std::string helpText() {
    std::string text = kBatchHelp;
    text += "Commands:\n";
    for (const Command& c : commands()) {
        std::string head = std::string("  ") + c.name + " " + c.synopsis;
        text += head + "\n      " + c.summary + "\n";
    }
    text += "\n";
    text += kDeviceOptionsHelp;
    text += kExitHelp;
    return text;
}

int runBatchCommandLine(Frontend& front, const std::vector<std::string>& args) {
    BatchCliSession s(front);
    std::string error;
    if (!s.ParseCommandLine(args, error)) {
        // Sent through messageBox with the Error icon, so it counts toward errorsShown. plainText
        // turns the "\r\n" into one newline.
        front.prompt().messageBox(std::string(ops::kCommandLineError) + "\r\n" + error, session::Icon::Error);
        return kExitUsage;
    }
    // A path typed in a shell means the shell's working directory.
    const std::string cwd = currentFolder();
    // Tasks without a path are skipped. "fw.bin" with cwd "/home/u" becomes "/home/u/fw.bin".
    for (ops::BatchTask& task : s.m_tasks)
        if (!task.path.empty() && task.path[0] != '/' && !cwd.empty()) task.path = cwd + "/" + task.path;

    const ops::BatchOutcome outcome = s.RunBatch();
    front.view().finishLine();
    // The window keeps showing the last file table it read; so does the terminal.
    if (!s.m_fileList.empty()) {
        std::fputs("Файлы во FLASH:\n", front.out());
        std::fputs(fileTableText(s.m_fileList).c_str(), front.out());
        std::fflush(front.out());
    }
    switch (outcome.result) {
        case ops::BatchOutcome::Completed:
            front.view().message("Выполнено", TerminalView::Kind::Information);
            return kExitOk;
        case ops::BatchOutcome::TaskFailed: {
            if (s.taskWasSilent()) {
                // failedTask indexes m_tasks. The message is added only when the task printed
                // nothing itself.
                const ops::BatchTask& task = s.m_tasks[static_cast<std::size_t>(outcome.failedTask)];
                const char* why = outcome.declined ? "устройство отказалось записать файл (статус 2105)"
                                                   : "устройство не сообщило об успешном завершении";
                front.view().message("Задание \"" + task.caption + "\" не выполнено: " + why,
                                     TerminalView::Kind::Error);
            }
            return kExitFailed;
        }
        case ops::BatchOutcome::RestartFailed:
            front.view().message("Не удалось отправить команду перезагрузки", TerminalView::Kind::Error);
            return kExitFailed;
        case ops::BatchOutcome::NoConnection:
        case ops::BatchOutcome::Cancelled:
            // No connection and cancellation need no extra message here.
            return kExitFailed;
    }
    // Reached only for a result outside the listed enumerators.
    return kExitFailed;
}

int runQuillonCli(Frontend& front, const std::vector<std::string>& args) {
    // With no arguments the help goes to the message stream and counts as a usage error. An
    // explicit --help goes to standard output with status 0.
    if (args.empty()) {
        std::fputs(helpText().c_str(), front.view().stream());
        return kExitUsage;
    }
    const std::string& first = args[0];
    if (first == "--help" || first == "-h" || first == "help") {
        std::fputs(helpText().c_str(), front.out());
        return kExitOk;
    }
    if (first == "--version") {
        std::fprintf(front.out(), "quillon-cli %s\n", ZELOM_VERSION_TEXT);
        return kExitOk;
    }
    if (first.compare(0, 2, "-a") == 0) return runBatchCommandLine(front, args);
    const Command* command = findCommand(first);
    if (!command) {
        std::fprintf(front.view().stream(), "quillon-cli: unknown command \"%s\" (see quillon-cli --help)\n",
                     first.c_str());
        return kExitUsage;
    }
    // The command gets the arguments without its own name.
    return command->run(front, std::vector<std::string>(args.begin() + 1, args.end()));
}

}  // namespace cli
