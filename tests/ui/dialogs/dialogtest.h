// What the dialog tests share: a QApplication for the whole run (offscreen), a bounded
// wait for events, finding controls by id, and a fixture with a test session connected
// to zelom-sim over TCP on 127.0.0.1.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "sim/server.h"
#include "tests/support/testsession.h"
#include "ui/common/controlid.h"

namespace dialogtest {

// Processes events until `done` holds or `ms` of real time have passed; returns done().
bool waitFor(const std::function<bool()>& done, int ms = 10000);

template <typename W = QWidget>
W* control(const QWidget* parent, int id)
{
    W* w = parent->findChild<W*>(ui::controlName(id));
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
}

// Clicks the button with the id.
void click(const QWidget* parent, int id);

std::string readFile(const std::filesystem::path& path);

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the simulator with `config` and `options` and opens the link.
    void start();
    std::filesystem::path file(const std::string& name, const std::string& content) const;

    // Runs after the server is made, before it starts (extra handlers).
    std::function<void(sim::Server&)> beforeStart;
    sim::DeviceConfig config;
    sim::ServerOptions options;
    std::unique_ptr<sim::Server> server;
    testsupport::CTestSession s;
    std::filesystem::path dir;
};

} // namespace dialogtest
