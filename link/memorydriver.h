#pragma once
// A transport over memory: the device's bytes come from a script, the programmer's bytes are
// recorded. Used by unit tests, the fuzz target and in-process demos; a responder can play the
// device by feeding bytes in answer to what was written.

#include <deque>
#include <functional>
#include <vector>

#include "link/fwsend_driver.h"

namespace lnk {

class CMemoryDriver : public CFWSend_Driver {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Called after each Write with the bytes just written.
    using Responder = std::function<void(CMemoryDriver&, const std::uint8_t*, std::size_t)>;

    explicit CMemoryDriver(std::uint32_t blockSize = 512);

    // Device bytes to be read, in order. A read never crosses into the next chunk, so chunks
    // model how the bytes arrive; an empty chunk is one read that finds nothing.
    void feed(Bytes chunk);
    void feed(const std::uint8_t* data, std::size_t size) { feed(Bytes(data, data + size)); }
    void feedFrame(std::uint8_t kind, std::uint16_t code, std::uint32_t value, std::uint16_t extra = 0);
    void feedByte(std::uint8_t byte) { feed(Bytes{byte}); }
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // After this many more successful writes, Write fails (-1).
    void failWritesAfter(long count) { m_writesLeft = count; }
    // A link that reports failure on read once the script is used up (a closed socket).
    void setFailWhenEmpty(bool on) { m_failWhenEmpty = on; }

    const Bytes& written() const { return m_written; }
    void clearWritten() { m_written.clear(); }
    std::size_t pending() const;
    unsigned readCalls() const { return m_readCalls; }

    bool Open(const std::string& name, std::uint32_t number) override;
    bool LineReady() override { return false; }
    void Close() override { m_open = false; }
    long Write(const std::uint8_t* data, std::size_t size) override;
    long Read(std::uint8_t* buffer, std::size_t max) override;
    bool ReadByte(std::uint8_t& byte) override;
    std::uint32_t BlockSize() const override { return m_blockSize; }
    bool waitInput(unsigned ms) override;
    bool isOpen() const override { return m_open; }

private:
    std::uint32_t m_blockSize;
    std::deque<Bytes> m_chunks;
    std::size_t m_offset = 0; // into the front chunk
    Bytes m_written;
    Responder m_responder;
    long m_writesLeft = -1;
    bool m_failWhenEmpty = false;
    bool m_open = true;
    unsigned m_readCalls = 0;
};

} // namespace lnk
