#pragma once
// A serial port over termios: exclusive (TIOCEXCL plus flock), raw 8N1, no flow control,
// DTR and RTS off, non-blocking reads. Low-latency mode is asked for where the driver has it
// and the port's own setting is put back on close. System errors throw CSerialException.

#include <linux/serial.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/timing.h"

namespace lnk {

class CSerialPort {
public:
    CSerialPort() = default;
    ~CSerialPort() { close(); }
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens `path` at `baud` (closing a port still open first). Buffers are not purged.
    void open(const std::string& path, std::uint32_t baud);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    bool lowLatency() const { return m_restoreSerial; }

    // What is there, at once: 0 when nothing is.
    long read(std::uint8_t* buffer, std::size_t max);
    // Writes all bytes, waiting for room at most 1 ms per byte plus 1 ms; returns the count written.
    long write(const std::uint8_t* data, std::size_t size);
    bool cts();

    void setTiming(CTiming* timing) { m_timing = timing ? timing : &systemTiming(); }

private:
    int m_fd = -1;
    bool m_restoreSerial = false;
    serial_struct m_savedSerial{};
    CTiming* m_timing = &systemTiming();
};

// termios speed constant of a baud rate; throws CSerialException(EINVAL) for a rate it lacks.
unsigned speedConstant(std::uint32_t baud);

} // namespace lnk
