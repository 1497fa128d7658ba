#pragma once
// The network transport: one TCP connection to a numeric IPv4 address, port 80 unless given
// ("192.168.0.5:8080"), blocks of 2048 bytes. The connect is non-blocking and looked at every
// 100 ms for at most 20 s; every wait and every call asks the progress sink's isRunning(), and a
// cancel closes the socket, so Cancel ends any wait within about 100 ms. Reports results only.

#include "link/fwsend_driver.h"

namespace lnk {

class CFWSend_Driver_TCP : public CFWSend_Driver {
public:
    static constexpr std::uint16_t kDefaultPort = 80;
    static constexpr unsigned kConnectSliceMs = 100;
    static constexpr unsigned kConnectSlices = 200; // 20 s

    CFWSend_Driver_TCP() = default;
    ~CFWSend_Driver_TCP() override { Close(); }
    CFWSend_Driver_TCP(const CFWSend_Driver_TCP&) = delete;
    CFWSend_Driver_TCP& operator=(const CFWSend_Driver_TCP&) = delete;

    bool Open(const std::string& address, std::uint32_t ignored = 0) override;
    bool LineReady() override { return false; }
    void Close() override;
    long Write(const std::uint8_t* data, std::size_t size) override;
    long Read(std::uint8_t* buffer, std::size_t max) override;
    bool ReadByte(std::uint8_t& byte) override;
    std::uint32_t BlockSize() const override { return 2048; }
    bool waitInput(unsigned ms) override;
    bool isOpen() const override { return m_open; }

    // Takes over a connected stream socket (tests, a socket pair); it becomes non-blocking.
    void attach(int fd);
    int socket() const { return m_socket; }

    // Splits "host[:port]" and converts a dotted IPv4 host (no name lookup). The address is in
    // network byte order. False for anything but a numeric address.
    static bool parseAddress(const std::string& text, std::uint32_t& address, std::uint16_t& port);

private:
    bool cancelled();
    void closeSocket();

    int m_socket = -1;
    bool m_open = false;
};

} // namespace lnk
