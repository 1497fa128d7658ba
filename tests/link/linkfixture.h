#pragma once
// A frame layer wired to an in-memory device, a recording sink and fast timing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/crc16.h"
#include "link/fasttiming.h"
#include "link/frame.h"
#include "link/fwsend_win.h"
#include "link/memorydriver.h"
#include "tests/support/recordingprogress.h"

using Bytes = std::vector<std::uint8_t>;

inline Bytes frame(std::uint8_t kind, std::uint16_t code, std::uint32_t value, std::uint16_t extra = 0)
{
    const auto f = lnk::encodeFrame(kind, code, value, extra);
    return Bytes(f.begin(), f.end());
}

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes pattern(std::size_t n, unsigned seed = 1)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((i * 131 + seed * 17) >> 1);
    return b;
}

class LinkTest : public ::testing::Test {
protected:
    LinkTest() { fw.setLink(&driver, &sink, &timing); }

    // A fresh device between the cases of a table.
    void resetDevice()
    {
        driver = lnk::CMemoryDriver(512);
        driver.setTiming(&timing);
        driver.setProgress(&sink);
        sink.errors.clear();
        sink.statuses.clear();
    }

    // A data block as the device sends it: 'D' frame with CRC, then the bytes.
    static Bytes block(std::uint16_t number, const Bytes& data)
    {
        return cat({frame('D', number, static_cast<std::uint32_t>(data.size()), lnk::crc16(data.data(), data.size())), data});
    }

    lnk::CFastTiming timing;
    lnk::CMemoryDriver driver{512};
    testsupport::CRecordingProgress sink;
    lnk::CFWSend_win fw;
};
