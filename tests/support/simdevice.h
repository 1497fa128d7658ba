// A zelom-sim device on a thread of the test, over TCP on 127.0.0.1 or a
// pseudo-terminal, with a test session pointed at it: tests of device
// operations start one, call the operation and look at both ends.
#pragma once

#include <memory>
#include <string>

#include "sim/controller.h"
#include "sim/server.h"
#include "tests/support/testsession.h"

namespace testsupport {

enum class Via { Tcp, Pty };

struct SimDeviceSetup {
    sim::DeviceConfig config;
    sim::ControllerProfile profile;
    sim::FaultOptions faults;
};

// A programmer with two coprocessors, version 1.2.3, a 183-byte passport of a
// ZELOM334i and a compact file table with the bootloader (protected), the
// programmer and the main program present.
SimDeviceSetup typicalDevice();

class SimDevice {
public:
    // Starts the simulator; the session's OnBeforeOpenLink then chooses it.
    // started() is false (with error()) when it could not be started.
    SimDevice(CTestSession& session, const SimDeviceSetup& setup, Via via = Via::Tcp);
    ~SimDevice();

    bool started() const { return m_started; }
    const std::string& error() const { return m_error; }
    // Stops serving; afterwards device() and record() may be read safely.
    void stop();
    sim::Server& server() { return *m_server; }

private:
    std::unique_ptr<sim::Server> m_server;
    bool m_started = false;
    std::string m_error;
};

} // namespace testsupport
