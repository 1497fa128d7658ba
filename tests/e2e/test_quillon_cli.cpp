// quillon-cli as a user runs it: the built program against an in-test
// simulator, its exit codes and what it says on standard error.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/flash.h"
#include "sim/server.h"

namespace {

namespace fs = std::filesystem;

// exitCode stays -1 until runCli has waited for the child.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs quillon-cli with no terminal on any stream. `onErr` sees standard
// error as it grows and may act on the running child (pid).
CliRun runCli(const std::vector<std::string>& args,
           const std::function<void(pid_t, const std::string&)>& onErr = {}) {
    int outPipe[2], errPipe[2];
    EXPECT_EQ(::pipe(outPipe), 0);
    EXPECT_EQ(::pipe(errPipe), 0);
    // The child's stdin comes from /dev/null and its stdout and stderr go to the pipes, so it runs
    // with no terminal on any stream.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        // execv needs mutable char pointers, so both the program path and the arguments are copied
        // into local strings whose data() is writable; argv[0] is the path and the list ends with
        // nullptr.
        std::vector<char*> argv;
        std::string program = QUILLON_CLI_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The parent closed its write ends, so each read end reaches end of file once the child and
    // its descendants close theirs.
    CliRun run;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    // Counts the pipes not yet at end of file; the loop ends only when both have closed.
    int open = 2;
    while (open > 0) {
        // A failing poll ends the loop, so whatever was read until then is returned.
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe has fd -1, which poll skips. POLLHUP is included so that a pipe that
            // hung up is still read once and gives the 0 that closes it.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            // End of file or a read error closes that end; the other pipe is still read to its
            // end.
            if (n <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
            // The callback gets the whole stderr text read so far, not just the new chunk, so a
            // phrase split across two reads is still seen; it runs in the parent while the child
            // is still alive.
            if (i == 1 && onErr) onErr(pid, run.err);
        }
    }
    // Waits only after both pipes close, so the child cannot block on a full pipe while the parent
    // waits.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A normal exit gives its status, and death by a signal gives 128 plus the signal number, as
    // shells report it: SIGINT would give 130.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The simulator serves one TCP connection after another: once it answers the
// identification query on a new one, it has taken all the last one sent.
void syncWithDevice(std::uint16_t port) {
    // Opens a new connection, so its reply comes only after the simulator has finished the
    // previous one.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const unsigned char query[12] = {0xAA, 0x55, 0x43, 0xDA, 0x07, 0, 0, 0, 0, 0, 0, 0x61};
    ASSERT_EQ(::write(fd, query, sizeof query), 12);
    unsigned char reply[12];
    std::size_t got = 0;
    // Reads until the whole 12-byte reply is in or the peer closes; the reply's contents are not
    // checked, only its length.
    while (got < sizeof reply) {
        const ssize_t n = ::read(fd, reply + got, sizeof reply - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    EXPECT_EQ(got, sizeof reply);
}

class QuillonCli : public ::testing::Test {
protected:
    void SetUp() override {
        // Named by process id and test name, so each test has its own directory and parallel runs
        // do not collide.
        m_dir = fs::temp_directory_path() / ("zelom-cli-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // The server is stopped before the directory is removed.
        if (m_server) m_server->stop();
        fs::remove_all(m_dir);
    }
    // Handlers are installed before start so that the first request is already served by them;
    // m_flashOptions must be set before this call.
    void startDevice(sim::ServerOptions options = {}) {
        m_server = std::make_unique<sim::Server>(m_config, options);
        sim::ControllerProfile profile;
        profile.table = sim::ControllerProfile::Table::Extended;
        sim::installControllerHandlers(m_server->device(), profile);
        // The returned shared flash state outlives the run, so a test can inspect slots and
        // restarts after the CLI has exited.
        m_flash = sim::installFlashHandlers(m_server->device(), profile, m_flashOptions);
        std::string error;
        ASSERT_TRUE(m_server->start(error)) << error;
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_server->port()); }
    std::string file(const std::string& name, const std::string& bytes) {
        const fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // An 11-byte header "ZELOM:334i,", a NUL, and 5000 'm' bytes make 5012 bytes, the length
    // expected in the table and in slot 4.
    std::string mainImage() { return file("main.ldr", std::string("ZELOM:334i,") + '\0' + std::string(5000, 'm')); }

    fs::path m_dir;
    sim::DeviceConfig m_config;
    sim::FlashOptions m_flashOptions;
    std::unique_ptr<sim::Server> m_server;
    std::shared_ptr<sim::FlashState> m_flash;
};

TEST_F(QuillonCli, HelpAndCommandLineErrors) {
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(contains(help.out, "-w<letter><file>"));
    EXPECT_TRUE(contains(help.out, "  info <device>"));

    // A bad option exits with 2, and the message quotes the offending argument on the next line.
    const CliRun bad = runCli({"-a127.0.0.1", "-ex"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(contains(bad.err, "Ошибка в командной строке!\n    -ex")) << bad.err;

    // A write option with no file name, an unknown command, info without a device, and an empty
    // command line all exit with 2.
    EXPECT_EQ(runCli({"-a127.0.0.1", "-wm"}).exitCode, 2);
    EXPECT_EQ(runCli({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(runCli({"info"}).exitCode, 2);
    EXPECT_EQ(runCli({}).exitCode, 2);
}

TEST_F(QuillonCli, NoConnectionExitsWithOne) {
    startDevice();
    // The address of a server that is then stopped, so nothing listens there and connecting fails.
    const std::string dead = address();
    m_server->stop();
    const CliRun run = runCli({"-a" + dead, "-cr1", "-em"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, "[!] Невозможно подключиться!")) << run.err;
}

TEST_F(QuillonCli, WritesTheMainProgramAndRestarts) {
    startDevice();
    const CliRun run = runCli({"-a" + address(), "-wm" + mainImage(), "-restart", "-exit"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(run.err, "== Прошивка основной программы")) << run.err;
    EXPECT_TRUE(contains(run.err, "   Передача файла\n")) << run.err;
    EXPECT_TRUE(contains(run.err, "%  Прошло времени")) << run.err;
    // The file table the window would show, with the new image's length.
    EXPECT_TRUE(contains(run.out, "Программа")) << run.out;
    EXPECT_TRUE(contains(run.out, "5012")) << run.out;
    EXPECT_TRUE(contains(run.err, "[i] Выполнено")) << run.err;
    // Ensures the simulator has handled everything the CLI sent, including the restart, before its
    // state is read.
    syncWithDevice(m_server->port());
    m_server->stop();
    EXPECT_EQ(m_flash->slot(4).length, 5012u);
    EXPECT_EQ(m_flash->restarts, 1u);
}

TEST_F(QuillonCli, SilentFailureIsExplained) {
    // 1u << 4 = 16 sets only the bit of slot 4, the slot that holds the main program.
    m_flashOptions.decliningSlots = 1u << 4;
    startDevice();
    const CliRun run = runCli({"-a" + address(), "-wm" + mainImage()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, "Задание \"Прошивка основной программы\" не выполнено")) << run.err;
    // The failure text must include the code 2105 that the device returned.
    EXPECT_TRUE(contains(run.err, "2105")) << run.err;
}

TEST_F(QuillonCli, QuestionsAreAnsweredNoWithoutATerminal) {
    startDevice();
    // The header names model 336, not 334i, so the CLI asks whether to write it anyway.
    const std::string foreign = file("other.ldr", std::string("ZELOM:336,") + std::string(100, 'x'));
    const CliRun run = runCli({"-a" + address(), "-wm" + foreign});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, "Все равно прошить?\n    -> Нет")) << run.err;
    // No F frame in the record shows that no upload was begun after the No answer.
    EXPECT_TRUE(m_server->record().linesStartingWith("frame kind=F").empty());
}

TEST_F(QuillonCli, InfoPrintsIdentificationAndFileTable) {
    startDevice();
    const CliRun run = runCli({"info", address()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "Идентификатор:")) << run.out;
    EXPECT_TRUE(contains(run.out, "MAC адрес:")) << run.out;
    EXPECT_TRUE(contains(run.out, "Файл")) << run.out;
    EXPECT_TRUE(contains(run.out, "Программатор")) << run.out;
}

TEST_F(QuillonCli, InfoOverASerialPort) {
    sim::ServerOptions options;
    options.tcp = false;
    options.pty = true;
    startDevice(options);
    const CliRun run = runCli({"info", m_server->ptyPath(), "--speed", "230400"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "Программатор")) << run.out;
    // A speed that is not a number is a command-line error, exit 2.
    EXPECT_EQ(runCli({"info", m_server->ptyPath(), "--speed", "fast"}).exitCode, 2);
}

TEST_F(QuillonCli, CtrlCDuringThePauseCancels) {
    startDevice();
    const std::string dead = address();
    m_server->stop();
    // Guards the signal to be sent once: onErr is called again for every later chunk of stderr,
    // and the phrase stays in the text.
    bool sent = false;
    const CliRun run = runCli({"-a" + dead, "-cr3", "-cp30"}, [&](pid_t pid, const std::string& err) {
        if (!sent && contains(err, "Повтор, пауза")) {
            ::kill(pid, SIGINT);
            sent = true;
        }
    });
    EXPECT_TRUE(sent);
    // The CLI handles SIGINT itself and exits with 1 and a cancel message, not 130.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, "[!] Выполнение прервано!")) << run.err;
}

}  // namespace
