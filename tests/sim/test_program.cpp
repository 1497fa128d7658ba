// The zelom-sim program: what it prints, its exit codes, and that SIGTERM stops it cleanly.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// `pid` and `out` stay -1 until `launch` fills them.
struct Child {
    pid_t pid = -1;
    int out = -1;  // the program's standard output
};

// Starts zelom-sim with the given arguments: its standard output goes to a pipe and its error
// output to /dev/null. The argument vector points into `args`, so `args` has to outlive the exec.
// The child exits with 127 if the exec fails.
Child launch(std::vector<std::string> args)
{
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    std::vector<char*> argv;
    args.insert(args.begin(), ZELOM_SIM_PATH);
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Child c;
    c.pid = ::fork();
    if (c.pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    c.out = pipeFds[0];
    return c;
}

// Waits for the child and closes its pipe. A child ended by a signal gives -1, so a result of 0
// after SIGTERM means the program handled the signal and exited on its own.
int exitCode(Child& c)
{
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    ::close(c.out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads output until `lines` lines came, the output ended, or a bound passed.
std::string readLines(int fd, int lines)
{
    std::string out;
    // At most 50 polls of 100 ms each, about five seconds, however slowly the output comes.
    for (int polls = 0; polls < 50 && static_cast<int>(std::count(out.begin(), out.end(), '\n')) < lines; ++polls) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

TEST(SimProgram, PrintsWhereItListensAndStopsOnSigterm)
{
    // Port 0 lets the system choose a port; the program then prints the one it got.
    Child c = launch({"--no-pty", "--port", "0"});
    const std::string out = readLines(c.out, 1);
    ASSERT_EQ(out.rfind("tcp 127.0.0.1:", 0), 0u) << out;
    const int port = std::stoi(out.substr(14));

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const unsigned char query[] = {0xAA, 0x55, 0x43, 0xDA, 0x07, 0, 0, 0, 0, 0, 0, 0x61};
    ASSERT_EQ(::write(fd, query, sizeof query), 12);
    unsigned char got[12] = {};
    std::size_t n = 0;
    // Reads one byte at a time, with the same five-second bound, until the 12-byte reply is
    // complete.
    for (int polls = 0; polls < 50 && n < 12; ++polls) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0 && ::read(fd, got + n, 1) == 1)
            ++n;
    }
    EXPECT_EQ(n, 12u);
    // Byte 2 of the reply must be 'I'.
    EXPECT_EQ(got[2], 'I');
    ::close(fd);

    ::kill(c.pid, SIGTERM);
    EXPECT_EQ(exitCode(c), 0);
}

TEST(SimProgram, BadArgumentsAndFiles)
{
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // Exit code 0 is for help, 2 for bad usage, including an out-of-range port and turning off
    // both listeners, and 1 for a device file that cannot be read.
    const Case cases[] = {
        {{"--help"}, 0},
        {{"--bogus"}, 2},
        {{"--port", "70000"}, 2},
        {{"--no-answer", "x"}, 2},
        {{"extra"}, 2},
        {{"--device", "/nonexistent/device.txt"}, 1},
        {{"--no-tcp", "--no-pty"}, 2},
    };
    for (const auto& k : cases) {
        Child c = launch(k.args);
        // Reads the output until the pipe closes or the bound passes, before waiting for the exit
        // code.
        readLines(c.out, 1000);
        EXPECT_EQ(exitCode(c), k.code) << k.args[0];
    }
}

} // namespace
