/*
 * Implements the shared helpers and fixture for the dialog tests. A global gtest environment
 * creates one QApplication before the first test and destroys it after the last. Each DialogTest
 * pins the time zone to UTC, fixes the simulated device clock and makes a per-test temporary
 * directory. start() then builds and starts the simulator, points the session at its loopback port
 * and opens the link. TearDown closes the link, stops the server and deletes the directory.
 */
#include "tests/ui/dialogs/dialogtest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace dialogtest {
namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Static because QApplication keeps references to argc and argv, which must stay valid for
        // as long as it lives.
        static int argc = 1;
        static char name[] = "test_ui_dialogs";
        static char* argv[] = {name, nullptr};
        // Never a real display: the tests and the renderer draw offscreen.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

// Registering during static initialisation hands the environment to gtest, which runs its SetUp
// before any test; the returned pointer is never read.
[[maybe_unused]] ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

bool waitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    // Processing events lets queued signals and socket reads make done() true; done() is checked
    // once more afterwards, so a condition met on the last pass still counts.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void click(const QWidget* parent, int id)
{
    if (auto* b = control<QAbstractButton>(parent, id))
        QTest::mouseClick(b, Qt::LeftButton);
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void DialogTest::SetUp()
{
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    config.kindLetter = 'g';
    config.clock = lnk::DateTimeFields{2024, 3, 15, 0, 0, 9};
    options.pty = false;
    // The process id and test name keep directories apart across parallel runs and between tests.
    dir = std::filesystem::temp_directory_path() /
          ("zelom-dialogs-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
}

void DialogTest::TearDown()
{
    s.CloseLink();
    if (server)
        server->stop();
    std::filesystem::remove_all(dir);
}

void DialogTest::start()
{
    server = std::make_unique<sim::Server>(config, options);
    if (beforeStart)
        beforeStart(*server);
    std::string error;
    ASSERT_TRUE(server->start(error)) << error;
    s.beforeOpenLink = [this](testsupport::CTestSession& self) {
        self.m_transport = session::kTransportNetwork;
        self.m_address = "127.0.0.1:" + std::to_string(server->port());
    };
    ASSERT_TRUE(s.OpenLink(true));
    s.events.clear();
}

std::filesystem::path DialogTest::file(const std::string& name, const std::string& content) const
{
    const std::filesystem::path p = dir / name;
    std::ofstream(p, std::ios::binary) << content;
    return p;
}

} // namespace dialogtest
