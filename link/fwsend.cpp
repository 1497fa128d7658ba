/*
 * Drives the device link over a CFWSend_Driver: frames go out whole through writeAll and come in
 * through ReadFrame and the bounded retry loops ReadExact, ReadAll and WaitFrame, on which each
 * request is built. For an 'F' header RequestData calls receiveBlock block by block; the two share
 * m_handshake, m_remaining and m_expectedBlock, so RequestData resets them before the first block.
 */
#include "link/fwsend.h"

#include <algorithm>
#include <new>

#include "link/crc16.h"
#include "link/status.h"

namespace lnk {

namespace {

// Attempts per block before a download gives up on it, and how many repeats of an already
// taken block are answered with 'o' before they count as failures: a device stuck repeating
// itself must not keep the programmer waiting for ever.
constexpr int kBlockAttempts = 15;
constexpr int kBlockRepeats = 16;
// Times RequestData sends its command before giving up with the no-answer report.
constexpr int kDownloadCycles = 3;

} // namespace

// The driver and the sink get the same timing as this layer, so one CTiming governs every wait of
// the link.
void CFWSend::setLink(CFWSend_Driver* driver, CProgressSink* progress, CTiming* timing)
{
    setDriver(driver);
    setProgress(progress);
    setTiming(timing);
    if (driver) {
        driver->setTiming(timing);
        driver->setProgress(progress);
    }
    if (progress)
        progress->setTiming(timing);
}

bool CFWSend::running()
{
    return !m_progress || m_progress->isRunning();
}

void CFWSend::setStatus(const char* text)
{
    if (m_progress)
        m_progress->setStatus(text);
}

void CFWSend::reportError(const std::string& text, std::uint16_t coprocessor)
{
    if (m_progress)
        m_progress->reportError(text, coprocessor);
}

bool CFWSend::waitInput(unsigned ms)
{
    return m_driver && m_driver->waitInput(ms);
}

bool CFWSend::writeAll(const std::uint8_t* data, std::size_t size)
{
    if (!m_driver)
        return false;
    // A socket may take part of a buffer; each further write moves on, so this ends.
    std::size_t done = 0;
    while (done < size) {
        const long n = m_driver->Write(data + done, size - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool CFWSend::SendFrame(std::uint8_t kindByte, std::uint16_t code, std::uint32_t value, std::uint16_t extra)
{
    const FrameBytes f = encodeFrame(kindByte, code, value, extra);
    return writeAll(f.data(), f.size());
}

bool CFWSend::ReadFrame(FrameBytes& out)
{
    if (!m_driver)
        return false;
    // A sync byte that does not match is consumed and ends the read; the next ReadFrame starts
    // from the byte after it.
    if (!m_driver->ReadByteRetry(out[0]) || out[0] != kSync1)
        return false;
    if (!m_driver->ReadByteRetry(out[1]) || out[1] != kSync2)
        return false;
    if (!m_driver->ReadByteRetry(out[2]))
        return false;
    // Bytes 3 to 11 come in one ReadExact, which may return fewer than nine once its attempts run
    // out.
    if (ReadExact(out.data() + 3, kFrameSize - 3) != kFrameSize - 3)
        return false;
    return frameValid(out.data());
}

std::size_t CFWSend::ReadExact(std::uint8_t* buffer, std::size_t size)
{
    if (!m_driver)
        return 0;
    std::size_t got = 0;
    // An empty read still uses an attempt after a 1 ms wait, so a silent link ends this after 20
    // attempts; a negative read ends it at once with the partial count.
    for (int attempt = 0; attempt < 20 && got < size; ++attempt) {
        const long n = m_driver->Read(buffer + got, size - got);
        if (n < 0)
            break;
        if (n == 0) {
            m_driver->waitInput(1);
            continue;
        }
        got += static_cast<std::size_t>(n);
        m_driver->OnData();
    }
    return got;
}

bool CFWSend::ReadAll(std::uint8_t* buffer, std::size_t size)
{
    std::size_t got = 0;
    // A short ReadExact is retried, allowing up to 30 × 20 driver reads before the bytes count as
    // missing.
    for (int round = 0; round < 30 && got < size; ++round)
        got += ReadExact(buffer + got, size - got);
    return got == size;
}

bool CFWSend::WaitFrame(std::uint8_t expectedKind, Frame& out)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!running())
            return false;
        FrameBytes bytes;
        if (ReadFrame(bytes)) {
            out = decodeFrameFields(bytes.data());
            // A valid frame of the wrong kind ends the wait with false instead of being skipped.
            return expectedKind == 0 || out.kind == expectedKind;
        }
        waitInput(1);
    }
    return false;
}

bool CFWSend::QueryValue(std::uint32_t argument, std::uint16_t& word, std::uint32_t& dword)
{
    if (!m_driver)
        return false;
    m_timing->pause(10);
    if (!SendFrame(kind::Command, kCmdQueryValue, argument, 0))
        return false;
    Frame f;
    if (!WaitFrame(kind::Value, f))
        return false;
    word = f.code;
    dword = f.value;
    return true;
}

bool CFWSend::ReadClock(DateTimeFields& date)
{
    if (!m_driver)
        return false;
    m_timing->pause(10);
    if (!SendFrame(kind::Command, kCmdReadClock, 0, 0))
        return false;
    Frame f;
    if (!WaitFrame(0, f) || f.kind != kind::Clock)
        return false;
    date = clockFromFrame(f);
    return clockFieldsValid(date);
}

long CFWSend::receiveBlock(std::uint8_t* dest, std::uint32_t maxLength)
{
    // attempts starts at 1 so the limit test below allows kBlockAttempts rounds: after the 15th
    // failed round it reaches 16 and the block gives up.
    int attempts = 1;
    int repeats = 0;
    for (;;) {
        // Each round begins by sending the current handshake: 'b' for the first block, 'o' after
        // an accepted one, 'e' to ask for the block again.
        m_driver->WriteByte(m_handshake);

        Frame f;
        bool gotData = false;
        for (int t = 0; t < 10; ++t) {
            if (!running())
                break;
            FrameBytes bytes;
            if (ReadFrame(bytes)) {
                f = decodeFrameFields(bytes.data());
                gotData = f.kind == kind::Data;
                break;
            }
            waitInput(1);
        }

        if (gotData) {
            const std::uint32_t length = f.value;
            // A repeat of a taken block is read aside: it may be a full block while the one
            // expected is the shorter last one, and it must not land in the data.
            const bool repeat = f.code < m_expectedBlock;
            const std::uint32_t limit = repeat ? std::max(maxLength, m_driver->BlockSize()) : maxLength;
            if (repeat)
                m_scratch.resize(limit);
            std::uint8_t* into = repeat ? m_scratch.data() : dest;
            // An empty block would never finish the download; it is as bad as an overlong one.
            const bool intact = length != 0 && length <= limit && ReadAll(into, length)
                && crc16(into, length) == f.extra;
            // Only an intact block with exactly the expected number is stored; one numbered ahead
            // of it falls to the reject branch.
            if (intact && !repeat && f.code == m_expectedBlock) {
                m_handshake = handshake::Accept;
                if (m_progress)
                    m_progress->advanceBlock();
                ++m_expectedBlock;
                m_remaining -= length;
                // After the last block the device gets a final 'o' here, since no further round
                // will send it.
                if (m_remaining == 0)
                    m_driver->WriteByte(handshake::Accept);
                return static_cast<long>(length);
            }
            if (intact && repeat && repeats < kBlockRepeats) {
                // Our 'o' was lost and the device sent the last block again: confirm, drop it.
                ++repeats;
                m_handshake = handshake::Accept;
                // Resetting attempts gives a repeated block a fresh count, which is why repeats
                // has its own cap.
                attempts = 0;
            } else {
                m_handshake = handshake::Reject;
            }
        } else if (m_handshake != handshake::Ready) {
            m_handshake = handshake::Reject;
        }

        if (++attempts > kBlockAttempts) {
            setStatus("Ошибка!");
            return -1;
        }
    }
}

std::unique_ptr<std::uint8_t[]> CFWSend::RequestData(std::uint16_t code, std::uint32_t argument,
                                                     std::uint16_t expectedReply, std::int64_t& size)
{
    // size is reset to -1 each cycle; only a command or file reply, or the refusal outcome, sets
    // another value.
    size = -1;
    if (!m_driver)
        return nullptr;
    m_timing->pause(10);
    for (int cycle = 0; cycle < kDownloadCycles; ++cycle) {
        m_timing->pause(10);
        size = -1;
        if (!SendFrame(kind::Command, code, argument, 0))
            return nullptr;
        // A disabled driver still gets the command, but no reply is awaited; three such cycles end
        // in the no-answer report.
        if (!m_driver->enabled())
            continue;
        setStatus("Прием данных");
        if (m_progress)
            m_progress->startTimer(100);

        Frame f;
        if (!WaitFrame(0, f)) {
            ++m_noAnswer;
            continue;
        }

        std::unique_ptr<std::uint8_t[]> buffer;
        std::uint16_t result = f.code;
        if (f.kind == kind::Status) {
            if (f.code == status::NoSerialOrMac) {
                reportError(RefusalMessage(f.code, true).text);
                return nullptr;
            }
        } else if (f.kind == kind::Command) {
            m_noAnswer = 0;
            if (m_progress) {
                m_progress->startTimer(100);
                m_progress->showPosition(100);
            }
            // A command reply carries no data: its value becomes size and the returned buffer
            // stays null.
            size = f.value;
        } else if (f.kind == kind::Stop) {
            m_noAnswer = 0;
            return nullptr;
        } else if (f.kind == kind::File) {
            m_noAnswer = 0;
            const std::uint32_t n = f.value;
            // Zero and oversized counts are refused before n + 1 bytes are allocated.
            if (n == 0 || n > kMaxDownloadSize)
                return nullptr;
            buffer.reset(new (std::nothrow) std::uint8_t[n + 1]);
            if (!buffer)
                return nullptr;
            buffer[n] = 0;
            m_handshake = handshake::Ready;
            m_remaining = n;
            m_expectedBlock = 0;
            const std::uint32_t blockSize = m_driver->BlockSize();
            if (m_progress)
                m_progress->startBlockTimer(n, blockSize);
            bool whole = true;
            while (m_remaining > 0) {
                // Each block lands at offset n - m_remaining with room for at most one block size:
                // with n 300 and block size 256, blocks of 256 and then 44 bytes are expected.
                const long got = receiveBlock(buffer.get() + (n - m_remaining), std::min(m_remaining, blockSize));
                if (got < 0) {
                    whole = false;
                    break;
                }
            }
            if (!whole)
                continue; // the buffer goes with this cycle's scope
            size = n;
        } else {
            ++m_noAnswer;
            continue;
        }

        // A mismatched reply goes to RefusalMessage, which supplies the size and an optional error
        // text.
        if (result == expectedReply)
            return buffer;
        size = -1;
        const RefusalOutcome refusal = RefusalMessage(result, f.kind == kind::Status);
        size = refusal.size;
        if (refusal.hasText)
            reportError(refusal.text);
        return nullptr;
    }
    reportError("Нет ответа!");
    return nullptr;
}

bool CFWSend::WaitCompletion(const char* text, std::uint16_t command)
{
    // Cleared first so declined() reflects only this wait.
    m_declined = false;
    if (text)
        setStatus(text);
    if (m_progress)
        m_progress->startTimer(100);

    // pass counts rounds of up to ten reads without a status report; starting at 1, a wait with no
    // report at all ends after nine rounds, while each report sets it to 0 and grants ten more.
    unsigned pass = 1;
    for (;;) {
        if (!running()) {
            reportError("Ошибка передачи!");
            return false;
        }
        for (int t = 0; t < 10; ++t) {
            if (!running())
                break;
            FrameBytes bytes;
            if (!ReadFrame(bytes)) {
                waitInput(1);
                continue;
            }
            const Frame f = decodeFrameFields(bytes.data());
            if (f.kind != kind::Status)
                break;
            pass = 0;
            const StatusOutcome o = StatusMessage(f.code, f.value, command);
            switch (o.action) {
            case StatusOutcome::KeepWaiting:
                if (m_progress)
                    m_progress->showPosition(o.position);
                if (!o.status.empty())
                    setStatus(o.status.c_str());
                // continue moves to the next read of the same round, so each report uses one of
                // its ten tries.
                continue;
            case StatusOutcome::Done:
                if (m_progress)
                    m_progress->showPosition(100);
                return true;
            case StatusOutcome::Declined:
                m_declined = true;
                return false;
            case StatusOutcome::Fail:
                reportError(o.text, o.coprocessor);
                return false;
            }
        }
        if (++pass >= 10)
            return false;
    }
}

} // namespace lnk
