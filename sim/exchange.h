#pragma once
// The device's side of the frame protocol on one channel: finding frames in the byte stream,
// sending frames and handshake bytes, sending a download (F header, D blocks, resend on e),
// receiving an upload (b, then o or e for each block, q to refuse) and status reports.
// Faults are applied here, so handlers stay free of them.

#include <cstdint>
#include <optional>
#include <string>

#include "link/frame.h"
#include "sim/channel.h"

namespace sim {

struct Completion;
class Device;
class Faults;
class Record;

class Exchange {
public:
    using Clock = Channel::Clock;

    Exchange(Channel& channel, Device& device, Faults& faults, Record& record);

    Device& device() { return m_device; }
    Record& record() { return m_record; }

    // The next valid frame, skipping bytes that do not begin one. Waits at most until the
    // deadline for bytes to come. Received frames are recorded.
    std::optional<lnk::Frame> readFrame(Clock::time_point deadline);

    bool sendFrame(std::uint8_t kind, std::uint16_t code, std::uint32_t value, std::uint16_t extra = 0);
    bool sendByte(std::uint8_t byte);
    bool reportStatus(std::uint16_t code, std::uint32_t value);
    // 2101 progress reports (the device file's count), then the completion's own status.
    bool complete(const Completion& completion);

    // The download: an F header with the reply code and the size, then the blocks, each sent
    // when the programmer asks with b or o and sent again on e. True once the final o came.
    bool sendReply(std::uint16_t replyCode, const std::string& data);

    // The upload announced by an F header: answers b and takes the blocks, answering o, or e for
    // a damaged or out-of-order block. With refuse, the first block is answered with q.
    // The whole file is recorded before the last o goes out. Nothing when the upload did not finish.
    std::optional<std::string> receiveUpload(const lnk::Frame& header, bool refuse);

    // Block length of the device's downloads on this transport.
    std::size_t blockSize() const;

    // Ends the link: a TCP connection is closed, a pseudo-terminal loses what it holds.
    void drop();
    bool dropped() const { return m_dropped; }

private:
    std::optional<std::uint8_t> readHandshake(Clock::time_point deadline);
    bool sendBlock(std::uint16_t number, const std::string& data, std::size_t offset, std::size_t length,
                   bool firstSending);

    Channel& m_channel;
    Device& m_device;
    Faults& m_faults;
    Record& m_record;
    std::optional<lnk::Frame> m_pending;  // a frame that ended a transfer, for the caller's loop
    bool m_dropped = false;
};

} // namespace sim
