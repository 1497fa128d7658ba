#pragma once
// The serial transport: a CSerialPort at a path ("/dev/ttyUSB0"; a bare name means /dev/<name>),
// blocks of 512 bytes. Read and write let CSerialException through; Open reports
// "Ошибка открытия COM-порта!" through the progress sink's error box instead.

#include "link/fwsend_driver.h"
#include "link/serialport.h"

namespace lnk {

class CFWSend_Driver_COM : public CFWSend_Driver {
public:
    bool Open(const std::string& name, std::uint32_t baud) override;
    bool LineReady() override { return m_port.cts(); }
    void Close() override;
    long Write(const std::uint8_t* data, std::size_t size) override;
    long Read(std::uint8_t* buffer, std::size_t max) override;
    bool ReadByte(std::uint8_t& byte) override;
    std::uint32_t BlockSize() const override { return 512; }
    bool waitInput(unsigned ms) override;
    bool isOpen() const override { return m_open; }

    CSerialPort& port() { return m_port; }
    // The device path Open uses for a port name.
    static std::string devicePath(const std::string& name);

private:
    CSerialPort m_port;
    bool m_open = false;
};

} // namespace lnk
