/*
 * Adapts a CSerialPort to the driver interface. Open hands the port its timing and opens the
 * device path; Read, Write and the waits check that the port is open and then pass the call to it.
 */
#include "link/fwsend_driver_com.h"

#include <poll.h>

#include "link/progresssink.h"
#include "link/serialexception.h"

namespace lnk {

std::string CFWSend_Driver_COM::devicePath(const std::string& name)
{
    // A name with a slash is used as a path; "ttyUSB0" becomes "/dev/ttyUSB0".
    return name.find('/') == std::string::npos ? "/dev/" + name : name;
}

bool CFWSend_Driver_COM::Open(const std::string& name, std::uint32_t baud)
{
    m_open = false;
    // Names shorter than four characters are refused without touching the port.
    if (name.size() < 4)
        return false;
    try {
        m_port.setTiming(m_timing);
        m_port.open(devicePath(name), baud);
        m_open = true;
    } catch (const CSerialException&) {
        if (m_progress)
            m_progress->showError("Ошибка открытия COM-порта!");
    }
    return m_open;
}

void CFWSend_Driver_COM::Close()
{
    m_open = false;
    m_port.close();
}

long CFWSend_Driver_COM::Write(const std::uint8_t* data, std::size_t size)
{
    if (!m_port.isOpen())
        return -1;
    return m_port.write(data, size);
}

long CFWSend_Driver_COM::Read(std::uint8_t* buffer, std::size_t max)
{
    if (!m_port.isOpen())
        return -1;
    // Up to two reads with a 1 ms wait between them; 0 means nothing arrived, not a closed port.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const long n = m_port.read(buffer, max);
        if (n > 0)
            return n;
        waitInput(1);
    }
    return 0;
}

bool CFWSend_Driver_COM::ReadByte(std::uint8_t& byte)
{
    return m_port.isOpen() && m_port.read(&byte, 1) == 1;
}

bool CFWSend_Driver_COM::waitInput(unsigned ms)
{
    if (!m_port.isOpen())
        return false;
    return m_timing->waitFd(m_port.fd(), POLLIN, ms) > 0;
}

} // namespace lnk
