/*
 * Uploads a buffer to the device. It sends a file header frame, waits for the device's Ready byte,
 * then sends each block as a data frame plus its bytes and waits for Accept before the next.
 * Progress advances once per accepted block, and each failure reports one error and returns false.
 */
#include "link/fwsend_win.h"

#include <algorithm>

#include "link/crc16.h"

namespace lnk {

namespace {

constexpr const char* kSendFailed = "Ошибка передачи данных!";

} // namespace

bool CFWSend_win::SendData(std::uint16_t code, const std::uint8_t* data, std::uint32_t size, std::uint16_t extra)
{
    if (!m_driver)
        return false;
    const std::uint32_t blockSize = m_driver->BlockSize();
    // Null data is sent as an empty file: a header of size 0 and no blocks.
    if (!data)
        size = 0;
    if (m_progress)
        m_progress->startBlockTimer(size, blockSize);
    if (blockSize == 0 || !SendFrame(kind::File, code, size, extra)) {
        reportError(kSendFailed);
        return false;
    }

    bool ready = false;
    // Up to ten bytes are read looking for Ready; each gets up to 100 ReadByteRetry attempts, and
    // any other byte starts the next pass.
    for (int pass = 0; pass < 10 && !ready; ++pass) {
        for (int i = 0; i < 100; ++i) {
            if (!running())
                break;
            std::uint8_t answer = 0;
            if (!m_driver->ReadByteRetry(answer))
                continue;
            ready = answer == handshake::Ready;
            break;
        }
    }
    if (!ready) {
        reportError(kSendFailed);
        return false;
    }

    const auto fail = [this] {
        reportError(kSendFailed);
        return false;
    };
    std::uint16_t block = 0;
    for (std::uint32_t offset = 0; offset < size; ++block) {
        if (!running())
            return fail();
        // The last block is shorter: 1100 bytes in blocks of 512 go as 512, 512 and 76, numbered
        // 0, 1 and 2.
        const std::uint32_t length = std::min(blockSize, size - offset);
        const std::uint16_t crc = crc16(data + offset, length);
        // Cleared before each block and set only when the device refuses this block.
        m_refused = false;
        if (!SendFrame(kind::Data, block, length, crc) || !writeAll(data + offset, length))
            return fail();

        int stray = 0;
        int empty = 0;
        for (;;) {
            if (!running())
                return fail();
            std::uint8_t answer = 0;
            if (!m_driver->ReadByteRetry(answer)) {
                // A hundred empty reads in a row end the upload; any byte resets the count.
                if (++empty >= 100)
                    return fail();
                continue;
            }
            empty = 0;
            if (answer == handshake::Accept)
                break;
            // A refusal byte ends the upload at once; other stray bytes are tolerated up to twenty
            // per block.
            if (answer == handshake::Refuse || answer == handshake::Refuse2 || ++stray >= 20) {
                m_refused = true;
                return fail();
            }
        }
        offset += length;
        if (m_progress)
            m_progress->advanceBlock();
    }
    setStatus("Данные успешно переданы");
    m_timing->pause(50);
    return true;
}

} // namespace lnk
