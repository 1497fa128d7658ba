// Arbitrary device byte streams against the download, upload and completion-wait paths.
// Byte 0 picks the path, byte 1 how the stream is cut into reads, byte 2 when Cancel is
// pressed (0 = never); the rest is what the device sends.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/fasttiming.h"
#include "link/fwsend_win.h"
#include "link/memorydriver.h"

namespace {

class QuietProgress : public lnk::CProgressSink {
public:
    explicit QuietProgress(unsigned cancelAt) : m_cancelAt(cancelAt) {}
    bool isRunning() override
    {
        if (m_cancelAt && ++m_questions >= m_cancelAt)
            cancel();
        return CProgressSink::isRunning();
    }
    void setCaption(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void restart() override {}
    void showProgress(unsigned, const std::string&) override {}
    void showError(const std::string&) override {}

private:
    unsigned m_cancelAt;
    unsigned m_questions = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const unsigned path = data[0] % 3;
    const std::size_t cut = data[1] & 0x3F; // 0: the whole stream is there at once
    const bool smallBlocks = data[1] & 0x40;
    const unsigned cancelAt = data[2] * 4u;
    data += 3;
    size -= 3;

    lnk::CFastTiming timing;
    QuietProgress progress(cancelAt);
    lnk::CMemoryDriver driver(smallBlocks ? 16 : 512);
    lnk::CFWSend_win fw;
    fw.setLink(&driver, &progress, &timing);
    for (std::size_t at = 0; at < size;) {
        const std::size_t n = cut ? std::min(cut, size - at) : size - at;
        driver.feed(data + at, n);
        if (cut && (data[at] & 0x80))
            driver.feed(nullptr, 0); // a read that finds nothing
        at += n;
    }

    switch (path) {
    case 0: {
        std::int64_t got = 0;
        auto buffer = fw.RequestData(1007, 0, 1008, got);
        if (buffer && (got <= 0 || static_cast<std::uint64_t>(got) > lnk::kMaxDownloadSize || buffer[got] != 0))
            __builtin_trap();
        break;
    }
    case 1: {
        std::vector<std::uint8_t> image(1000 + size % 3000);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i);
        fw.SendData(1001, image.data(), static_cast<std::uint32_t>(image.size()), 0);
        break;
    }
    default:
        fw.WaitCompletion("x", 1023);
        break;
    }
    return 0;
}
