#pragma once
// The device link. CFWSend is the frame layer every device request goes through: 12-byte
// frames, handshake bytes and CRC-16 data blocks over a CFWSend_Driver, with six request
// patterns on top (command, value query, clock read, download, upload, completion wait).
// It owns neither the driver nor the progress sink; the session sets both when it opens a
// link. Failures the user must see are reported here through the sink's reportError; callers
// only test the result. Serial drivers may throw CSerialException, which passes through.

#include <cstdint>
#include <memory>
#include <vector>

#include "link/datetime.h"
#include "link/frame.h"
#include "link/fwsend_driver.h"
#include "link/progresssink.h"
#include "link/timing.h"

namespace lnk {

class CFWSend {
public:
    CFWSend() = default;
    virtual ~CFWSend() = default;
    CFWSend(const CFWSend&) = delete;
    CFWSend& operator=(const CFWSend&) = delete;

    // Wires one link: this layer, the driver and the sink all get `timing` (null: the real
    // clock), and the driver gets `progress` for its cancel checks. None is owned.
    void setLink(CFWSend_Driver* driver, CProgressSink* progress, CTiming* timing);

    // Not owned. The driver's own timing and progress are set by whoever opens the link.
    void setDriver(CFWSend_Driver* driver) { m_driver = driver; }
    CFWSend_Driver* driver() const { return m_driver; }
    void setProgress(CProgressSink* progress) { m_progress = progress; }
    CProgressSink* progress() const { return m_progress; }
    void setTiming(CTiming* timing) { m_timing = timing ? timing : &systemTiming(); }
    CTiming& timing() const { return *m_timing; }

    // Builds a frame and writes its 12 bytes; true when all 12 were written.
    bool SendFrame(std::uint8_t kind, std::uint16_t code, std::uint32_t value, std::uint16_t extra);
    // The command frame: 'C', code, argument, 0.
    bool Command(std::uint16_t code, std::uint32_t argument) { return SendFrame(kind::Command, code, argument, 0); }
    // One frame; fails at the first byte that is not AA, 55 (no resynchronisation) or on a bad check.
    bool ReadFrame(FrameBytes& out);
    // Up to 20 read attempts for the missing bytes; returns how many came.
    std::size_t ReadExact(std::uint8_t* buffer, std::size_t size);
    // ReadExact up to 30 times; true when all bytes came.
    bool ReadAll(std::uint8_t* buffer, std::size_t size);
    // Up to 10 tries of ReadFrame, asking isRunning before each. kind 0 takes any kind.
    bool WaitFrame(std::uint8_t expectedKind, Frame& out);

    // Command 2010 with `argument`, answered by an 'I' frame (argument 0: identification).
    bool QueryValue(std::uint32_t argument, std::uint16_t& word, std::uint32_t& dword);
    // Command 2005, answered by a 't' frame; true when the date read is valid.
    bool ReadClock(DateTimeFields& date);
    // The download: command `code` with `argument`; the reply must carry `expectedReply`.
    // Returns the data (size bytes plus a terminating 0) or null. `size` is the byte count,
    // -1 on failure, -11 when the device does not support the request, or the value of a
    // reply without data.
    std::unique_ptr<std::uint8_t[]> RequestData(std::uint16_t code, std::uint32_t argument,
                                                std::uint16_t expectedReply, std::int64_t& size);
    // Waits for the 'P' reports that end a command or an upload. `text`, when not null, is
    // set as the status line first. `command` chooses the 2104 text.
    bool WaitCompletion(const char* text, std::uint16_t command);

    std::uint16_t noAnswerCount() const { return m_noAnswer; }
    bool refused() const { return m_refused; }   // the last upload was refused by the device
    bool declined() const { return m_declined; } // the last completion wait got 2105

protected:
    bool running();
    void setStatus(const char* text);
    void reportError(const std::string& text, std::uint16_t coprocessor = 0);
    // Writes all bytes, continuing after a partial write; false when the link fails.
    bool writeAll(const std::uint8_t* data, std::size_t size);
    bool waitInput(unsigned ms);

    CFWSend_Driver* m_driver = nullptr;
    CProgressSink* m_progress = nullptr;
    CTiming* m_timing = &systemTiming();
    bool m_refused = false;
    bool m_declined = false;

private:
    // Receives one data block of at most maxLength bytes into `dest`; its length, or -1.
    long receiveBlock(std::uint8_t* dest, std::uint32_t maxLength);

    std::uint8_t m_handshake = handshake::Ready;
    std::uint32_t m_remaining = 0;
    std::uint16_t m_expectedBlock = 0;
    std::uint16_t m_noAnswer = 0;
    std::vector<std::uint8_t> m_scratch;
};

} // namespace lnk
