// The Intel HEX reader on arbitrary bytes: it must never read or write
// outside the text or the 4 MiB image, and what it accepts must be sane.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ops/intelheximage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto image = ops::readIntelHex(text);
    if (image) {
        if (!image->start || image->length == 0) std::abort();
        if (std::uint64_t{*image->start} + image->length > ops::IntelHexImage::kCapacity) std::abort();
        if (image->buffer.size() != ops::IntelHexImage::kCapacity) std::abort();
    }
    return 0;
}
