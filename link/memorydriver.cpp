/*
 * Plays the device from memory. feed() queues device bytes as chunks that Read hands out in order.
 * Write records what was sent and may call a responder that feeds the answer. Tests can make
 * writes fail after a count and make an empty queue read as a closed link.
 */
#include "link/memorydriver.h"

#include <algorithm>
#include <cstring>

#include "link/frame.h"

namespace lnk {

CMemoryDriver::CMemoryDriver(std::uint32_t blockSize) : m_blockSize(blockSize)
{
}

void CMemoryDriver::feed(Bytes chunk)
{
    m_chunks.push_back(std::move(chunk));
}

void CMemoryDriver::feedFrame(std::uint8_t kindByte, std::uint16_t code, std::uint32_t value, std::uint16_t extra)
{
    const FrameBytes f = encodeFrame(kindByte, code, value, extra);
    feed(Bytes(f.begin(), f.end()));
}

std::size_t CMemoryDriver::pending() const
{
    std::size_t n = 0;
    for (const auto& c : m_chunks)
        n += c.size();
    // m_offset counts only the consumed bytes of the front chunk, so subtracting it gives what is
    // left.
    return n - m_offset;
}

bool CMemoryDriver::Open(const std::string&, std::uint32_t)
{
    m_open = true;
    return true;
}

long CMemoryDriver::Write(const std::uint8_t* data, std::size_t size)
{
    if (!m_open)
        return -1;
    // -1 means unlimited; a count of 0 makes every write fail.
    if (m_writesLeft == 0)
        return -1;
    if (m_writesLeft > 0)
        --m_writesLeft;
    m_written.insert(m_written.end(), data, data + size);
    // The responder runs before Write returns, so its answer is already queued for the next Read.
    if (m_responder)
        m_responder(*this, data, size);
    return static_cast<long>(size);
}

long CMemoryDriver::Read(std::uint8_t* buffer, std::size_t max)
{
    ++m_readCalls;
    if (!m_open)
        return -1;
    if (m_chunks.empty())
        return m_failWhenEmpty ? -1 : 0;
    Bytes& front = m_chunks.front();
    // A read stops at the chunk's end; an empty chunk yields 0 and is then dropped.
    const std::size_t n = std::min(max, front.size() - m_offset);
    if (n)
        std::memcpy(buffer, front.data() + m_offset, n);
    m_offset += n;
    // A drained chunk is popped so that the next read starts on the following one.
    if (m_offset >= front.size()) {
        m_chunks.pop_front();
        m_offset = 0;
    }
    return static_cast<long>(n);
}

bool CMemoryDriver::ReadByte(std::uint8_t& byte)
{
    return Read(&byte, 1) == 1;
}

bool CMemoryDriver::waitInput(unsigned ms)
{
    if (!m_chunks.empty() && m_chunks.front().size() > m_offset)
        return true;
    // With nothing queued, the wait goes to the timing object's idle and no input is reported.
    m_timing->idle(ms);
    return false;
}

} // namespace lnk
