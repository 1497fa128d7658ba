/*
 * Carries the device side of the dialogue with the programmer over a channel: frames, the
 * single-byte handshakes of block transfers, status reports and link drops. readFrame scans the
 * input for a valid frame and records it. sendReply pushes a data file in blocks paced by
 * handshakes, and receiveUpload takes blocks in order until the announced size is reached. A frame
 * that receiveUpload reads but that is not a data block is kept in m_pending, and the next
 * readFrame returns it. Sends pass through the fault hooks, which may add a stray byte, corrupt a
 * block or drop the link; after a drop, sends fail and readFrame returns only a kept frame.
 */
#include "sim/exchange.h"

#include <cstdio>
#include <vector>

#include "link/crc16.h"
#include "sim/device.h"
#include "sim/faults.h"
#include "sim/record.h"

namespace sim {

namespace {

// How long the device waits for the programmer's next step inside a transfer.
constexpr auto kStepTimeout = std::chrono::seconds(2);
// Longest data block the device takes in an upload (programmers send 512 or 2048).
constexpr std::uint32_t kMaxUploadBlock = 65535;
// Largest upload the device takes; anything above is refused at the header.
constexpr std::uint32_t kMaxUploadSize = 64u * 1024u * 1024u;

// Builds a record line. With data, it adds a 64-bit FNV-1a hash so recorded uploads can be
// compared without storing their bytes.
std::string uploadLine(const char* what, const lnk::Frame& header, std::size_t length, const std::string* data)
{
    char line[128];
    if (data)
        std::snprintf(line, sizeof line, "%s code=%u extra=%u length=%zu fnv1a=%016llx", what, header.code,
                      header.extra, length, static_cast<unsigned long long>(fnv1a64(*data)));
    else
        std::snprintf(line, sizeof line, "%s code=%u extra=%u length=%zu", what, header.code, header.extra, length);
    return line;
}

} // namespace

Exchange::Exchange(Channel& channel, Device& device, Faults& faults, Record& record)
    : m_channel(channel), m_device(device), m_faults(faults), m_record(record)
{
}

std::optional<lnk::Frame> Exchange::readFrame(Clock::time_point deadline)
{
    // A frame set aside by receiveUpload is returned first, even after a drop.
    if (m_pending) {
        auto f = m_pending;
        m_pending.reset();
        return f;
    }
    if (m_dropped)
        return std::nullopt;
    std::size_t garbage = 0;
    std::optional<lnk::Frame> frame;
    lnk::FrameBytes bytes{};
    // Waits until a frame's worth of bytes is buffered or the deadline passes. An undecodable
    // start is skipped one byte at a time, so a frame is found at any offset.
    while (!frame && m_channel.waitFor(lnk::kFrameSize, deadline)) {
        const std::uint8_t* p = m_channel.data();
        if (auto f = lnk::decodeFrame(p)) {
            std::copy(p, p + lnk::kFrameSize, bytes.begin());
            m_channel.consume(lnk::kFrameSize);
            frame = f;
        } else {
            m_channel.consume(1);
            ++garbage;
        }
    }
    // A short tail that cannot begin a frame is garbage too.
    while (!frame && m_channel.size() > 0 && m_channel.data()[0] != lnk::kSync1) {
        m_channel.consume(1);
        ++garbage;
    }
    if (garbage > 0)
        m_record.add("garbage length=" + std::to_string(garbage));
    if (!frame)
        return std::nullopt;
    // The frame is recorded before the drop fault is applied, so a dropped frame still appears in
    // the record.
    m_record.addFrame(*frame, bytes.data());
    if (m_faults.dropOnReceive()) {
        drop();
        return std::nullopt;
    }
    return frame;
}

bool Exchange::sendFrame(std::uint8_t kind, std::uint16_t code, std::uint32_t value, std::uint16_t extra)
{
    if (m_dropped)
        return false;
    const auto bytes = lnk::encodeFrame(kind, code, value, extra);
    std::uint8_t out[1 + lnk::kFrameSize];
    std::size_t n = 0;
    // A stray fault puts one zero byte in front, which the extra byte of out holds.
    if (m_faults.strayBeforeSend())
        out[n++] = 0x00;
    std::copy(bytes.begin(), bytes.end(), out + n);
    n += bytes.size();
    if (!m_channel.write(out, n))
        return false;
    // The drop comes after the bytes were written, so the programmer receives the frame and then
    // loses the link.
    if (m_faults.dropAfterSend()) {
        drop();
        return false;
    }
    return true;
}

bool Exchange::sendByte(std::uint8_t byte)
{
    return !m_dropped && m_channel.write(&byte, 1);
}

bool Exchange::reportStatus(std::uint16_t code, std::uint32_t value)
{
    return sendFrame(lnk::kind::Status, code, value);
}

bool Exchange::complete(const Completion& c)
{
    // Silent and Refuse send nothing and count as success.
    if (c.kind != Completion::Status)
        return true;
    // With 3 steps the reports are 2101 with 33, 66 and 100, then the final code; with 0 steps
    // only the final status is sent.
    const unsigned steps = m_device.config().progressSteps;
    for (unsigned i = 1; i <= steps; ++i)
        if (!reportStatus(2101, i * 100 / steps))
            return false;
    return reportStatus(c.code, c.value);
}

std::size_t Exchange::blockSize() const
{
    const auto& c = m_device.config();
    return m_channel.transport() == Channel::Transport::Tcp ? c.tcpBlock : c.serialBlock;
}

void Exchange::drop()
{
    // A repeated drop does nothing, so the record shows one drop.
    if (m_dropped)
        return;
    m_dropped = true;
    m_record.add("drop");
    // TCP closes the connection; a serial port stays open and only its pending input is thrown
    // away.
    if (m_channel.transport() == Channel::Transport::Tcp)
        m_channel.close();
    else
        m_channel.discardInput();
}

std::optional<std::uint8_t> Exchange::readHandshake(Clock::time_point deadline)
{
    if (m_dropped || !m_channel.waitFor(1, deadline))
        return std::nullopt;
    const std::uint8_t b = m_channel.data()[0];
    // The programmer gave up on the transfer and started a new request.
    if (b == lnk::kSync1)
        return std::nullopt;
    // Only a non-sync byte is consumed; a sync byte stays in the channel for readFrame to read the
    // new request.
    m_channel.consume(1);
    m_record.addHandshake(b);
    return b;
}

bool Exchange::sendBlock(std::uint16_t number, const std::string& data, std::size_t offset, std::size_t length,
                         bool firstSending)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data()) + offset;
    // The data frame carries the block number, the length and, in extra, the CRC of the unaltered
    // bytes.
    const auto head = lnk::encodeFrame(lnk::kind::Data, number, static_cast<std::uint32_t>(length),
                                        lnk::crc16(bytes, length));
    std::vector<std::uint8_t> out;
    out.reserve(1 + head.size() + length);
    if (m_faults.strayBeforeSend())
        out.push_back(0x00);
    out.insert(out.end(), head.begin(), head.end());
    out.insert(out.end(), bytes, bytes + length);
    // Corruption flips the last byte after the CRC was computed, so the programmer sees a CRC
    // mismatch; corruptBlock is told whether this is the block's first sending.
    if (length > 0 && m_faults.corruptBlock(number, firstSending))
        out.back() ^= 0xFF;
    if (!m_channel.write(out.data(), out.size()))
        return false;
    if (m_faults.dropAfterSend()) {
        drop();
        return false;
    }
    return true;
}

bool Exchange::sendReply(std::uint16_t replyCode, const std::string& data)
{
    if (!sendFrame(lnk::kind::File, replyCode, static_cast<std::uint32_t>(data.size())))
        return false;
    if (data.empty())
        return true;
    const std::size_t block = blockSize();
    // Rounds up: 1000 bytes in 512-byte blocks make 2 blocks, the last of 488 bytes.
    const std::size_t blocks = (data.size() + block - 1) / block;
    std::size_t current = 0;
    std::vector<bool> sentOnce(blocks, false);
    bool anySent = false;
    for (;;) {
        // Each step waits up to two seconds for a handshake; a timeout, a drop or a new request
        // ends the reply as failed.
        const auto hs = readHandshake(Clock::now() + kStepTimeout);
        if (!hs)
            return false;
        // Accept moves on only once a block has gone out, and after the last block it ends the
        // reply successfully.
        if (*hs == lnk::handshake::Accept && anySent) {
            if (++current == blocks)
                return true;
        } else if (*hs != lnk::handshake::Ready && *hs != lnk::handshake::Reject
                   && *hs != lnk::handshake::Accept) {
            // Unknown bytes are ignored and the wait starts again.
            continue;
        }
        // b, e, or o before any block: (re)send the current block.
        const std::size_t offset = current * block;
        const std::size_t length = std::min(block, data.size() - offset);
        if (!sendBlock(static_cast<std::uint16_t>(current), data, offset, length, !sentOnce[current]))
            return false;
        sentOnce[current] = true;
        anySent = true;
    }
}

std::optional<std::string> Exchange::receiveUpload(const lnk::Frame& header, bool refuse)
{
    const std::uint32_t size = header.value;
    // An upload that is too large is refused at once, before any data is taken.
    if (size > kMaxUploadSize) {
        m_record.add(uploadLine("upload-refused", header, size, nullptr));
        sendByte(lnk::handshake::Refuse);
        return std::nullopt;
    }
    // An empty upload needs only the Ready byte and is recorded with the hash of an empty string.
    if (size == 0) {
        const std::string empty;
        m_record.add(uploadLine("upload", header, 0, &empty));
        if (!sendByte(lnk::handshake::Ready))
            return std::nullopt;
        return empty;
    }
    if (!sendByte(lnk::handshake::Ready))
        return std::nullopt;
    std::string data;
    data.reserve(size);
    // expected is the next block number to store; blocks are stored only in the order 0, 1, 2 and
    // so on.
    std::uint16_t expected = 0;
    const auto broken = [&]() -> std::optional<std::string> {
        m_record.add(uploadLine("upload-broken", header, data.size(), nullptr));
        return std::nullopt;
    };
    for (;;) {
        auto f = readFrame(Clock::now() + kStepTimeout);
        if (!f)
            return broken();
        if (f->kind != lnk::kind::Data) {
            // Another frame ends the upload; it is kept so the next readFrame hands it on as a new
            // request.
            m_pending = f;
            return broken();
        }
        const std::uint32_t length = f->value;
        if (length > kMaxUploadBlock) {
            // Where such a block ends is unknown: forget what came and let the programmer decide.
            m_channel.discardInput();
            if (!sendByte(lnk::handshake::Reject))
                return broken();
            continue;
        }
        // The block's bytes follow its frame. They are read and consumed before any answer so the
        // stream stays aligned.
        if (!m_channel.waitFor(length, Clock::now() + kStepTimeout))
            return broken();
        const std::uint8_t* bytes = m_channel.data();
        const bool crcGood = lnk::crc16(bytes, length) == f->extra;
        const std::string block(reinterpret_cast<const char*>(bytes), length);
        m_channel.consume(length);
        // A refusal comes only after the first block has been read, with the Refuse byte sent in
        // place of an answer.
        if (refuse || m_faults.refuseBlock(f->code)) {
            m_record.add(uploadLine("upload-refused", header, data.size(), nullptr));
            sendByte(lnk::handshake::Refuse);
            return std::nullopt;
        }
        std::uint8_t answer = lnk::handshake::Accept;
        if (f->code < expected) {
            // A block taken already: acknowledge it again without storing it twice.
        } else if (f->code > expected || !crcGood || length == 0 || data.size() + length > size) {
            // A block numbered ahead of the expected one is rejected for resending, as is one with
            // a bad CRC, an empty one, or one that would overrun the announced size.
            answer = lnk::handshake::Reject;
        } else {
            data += block;
            ++expected;
            if (data.size() == size)
                m_record.add(uploadLine("upload", header, size, &data));
        }
        if (!sendByte(answer))
            return broken();
        // The last block's Accept goes out before the data is returned.
        if (data.size() == size)
            return data;
    }
}

} // namespace sim
