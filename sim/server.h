#pragma once
// zelom-sim's engine: a simulated ZELOM controller serving the device side of the frame
// protocol over TCP (127.0.0.1) and/or a pseudo-terminal, on a thread of its own.
//
//   sim::Server server(config, options);
//   if (!server.start(error)) ...;
//   connect to 127.0.0.1:server.port() or open server.ptyPath()
//   server.stop();            // also done by the destructor
//
// It shares nothing with the programmer but the pure frame and CRC helpers of link/.
// One request is served at a time; TCP connections are taken one after another.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "sim/device.h"
#include "sim/faults.h"
#include "sim/record.h"

namespace sim {

class Channel;

struct ServerOptions {
    bool tcp = true;
    std::uint16_t port = 0;   // 0 = any free port
    bool pty = false;
    unsigned baud = 0;        // pacing of the pseudo-terminal side; 0 = as fast as it goes
    std::string recordPath;   // also write the record to this file
    FaultOptions faults;
};

class Server {
public:
    explicit Server(DeviceConfig config = {}, ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the listening socket and the pseudo-terminal and starts serving. False with a
    // reason in error when something cannot be opened.
    bool start(std::string& error);
    // Stops serving and closes everything; waits for the thread. Safe to call twice.
    void stop();

    std::uint16_t port() const { return m_port; }
    const std::string& ptyPath() const { return m_ptyPath; }

    Record& record() { return m_record; }
    // Add handlers before start(); look at the state after stop().
    Device& device() { return m_device; }

private:
    void run();
    void serve(Channel& channel);
    bool openTcp(std::string& error);
    bool openPty(std::string& error);
    void plugBacklog();
    void unplugBacklog();
    void closeAll();

    Device m_device;
    ServerOptions m_options;
    Faults m_faults;
    Record m_record;
    std::thread m_thread;
    int m_wake[2] = {-1, -1};
    int m_listen = -1;
    int m_plug = -1;         // our own connection that fills the backlog during a late accept
    std::uint16_t m_port = 0;
    int m_ptySlave = -1;     // kept open so the master never sees a hang-up between programmers
    std::string m_ptyPath;
    std::unique_ptr<Channel> m_pty;
    std::unique_ptr<Channel> m_conn;
};

} // namespace sim
