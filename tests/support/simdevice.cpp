/*
 * Builds a simulator server from a setup, installs the controller handlers on its device and
 * starts it. It then points the test session's link fields at it through the session's
 * beforeOpenLink hook. typicalDevice supplies one ready-made setup with a filled passport and
 * three file slots.
 */
#include "tests/support/simdevice.h"

namespace testsupport {

SimDeviceSetup typicalDevice()
{
    SimDeviceSetup d;
    d.config.kindLetter = 'g';
    d.config.coprocessors = 2;
    d.config.version = 10203;
    d.config.clock = lnk::DateTimeFields{2024, 3, 15, 30, 45, 10};
    d.profile.passportLength = 183;
    d.profile.serial = "ZL-000042";
    d.profile.serialExtra = "\xC4\xCE\xCF-1"; // "ДОП-1" in Windows-1251
    d.profile.modelText = "ZELOM:ZELOM334i R2";
    d.profile.table = sim::ControllerProfile::Table::Compact;
    d.profile.slots[0] = {true, true, 4096, 0x1234, "1.0", "01.01.2024 10:00:00 ab:"};
    d.profile.slots[2] = {true, false, 65536, 0xABCD, "2.1.0", "02.02.2024"};
    d.profile.slots[4] = {true, false, 300000, 0x00FF, "5.4.3", "03.03.2024"};
    return d;
}

SimDevice::SimDevice(CTestSession& session, const SimDeviceSetup& setup, Via via)
{
    sim::ServerOptions options;
    options.tcp = via == Via::Tcp;
    options.pty = via == Via::Pty;
    options.faults = setup.faults;
    m_server = std::make_unique<sim::Server>(setup.config, options);
    // Handlers are installed before start, so requests are never served without them.
    sim::installControllerHandlers(m_server->device(), setup.profile);
    // A failed start is only recorded; the caller checks started() and error().
    m_started = m_server->start(m_error);

    // The hook keeps a raw pointer to the server, so the session must not open a link after this
    // SimDevice is gone.
    sim::Server* server = m_server.get();
    // The window fills in the link fields just before it opens.
    session.beforeOpenLink = [server, via](CTestSession& self) {
        if (via == Via::Tcp) {
            self.m_transport = session::kTransportNetwork;
            self.m_address = "127.0.0.1:" + std::to_string(server->port());
        } else {
            self.m_transport = session::kTransportSerial;
            self.m_serialPort = server->ptyPath();
            self.m_serialSpeed = 115200;
        }
    };
}

SimDevice::~SimDevice()
{
    stop();
}

void SimDevice::stop()
{
    m_server->stop();
}

} // namespace testsupport
