#pragma once
// The transport interface of the frame layer: a byte link (serial port, TCP, or memory).
// Reads never block: they return what is there at once; waits for input go through
// waitInput(), which polls through the timing seam and ends as soon as input arrives.

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/timing.h"

namespace lnk {

class CProgressSink;

class CFWSend_Driver {
public:
    virtual ~CFWSend_Driver() = default;

    // Serial: port path and baud rate. TCP: "a.b.c.d[:port]", number ignored.
    virtual bool Open(const std::string& name, std::uint32_t number) = 0;
    // Serial: CTS is on. TCP: false.
    virtual bool LineReady() = 0;
    virtual void Close() = 0;
    // Up to 2 ReadByte attempts with a 1 ms wait for input after each miss; every 25 double
    // misses call OnData(). False when the link is disabled.
    virtual bool ReadByteRetry(std::uint8_t& byte);
    // Count written; negative when the link failed.
    virtual long Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual long WriteByte(std::uint8_t byte) { return Write(&byte, 1); }
    // Count read; 0 = nothing yet; negative = the link failed.
    virtual long Read(std::uint8_t* buffer, std::size_t max) = 0;
    virtual bool ReadByte(std::uint8_t& byte) = 0;
    // Data block length of an upload or download on this link.
    virtual std::uint32_t BlockSize() const = 0;
    virtual void OnData() {}

    // Waits up to `ms` for input; true when input is waiting. Ends at once when it arrives.
    virtual bool waitInput(unsigned ms) = 0;
    virtual bool isOpen() const = 0;

    void setTiming(CTiming* timing) { m_timing = timing ? timing : &systemTiming(); }
    CTiming& timing() const { return *m_timing; }
    // The sink whose isRunning() a cancel is read from (TCP), not owned; may be null.
    void setProgress(CProgressSink* progress) { m_progress = progress; }
    CProgressSink* progress() const { return m_progress; }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    std::uint8_t failures() const { return m_failures; }

protected:
    CTiming* m_timing = &systemTiming();
    CProgressSink* m_progress = nullptr;

private:
    std::uint8_t m_failures = 0;
    bool m_enabled = true;
};

} // namespace lnk
