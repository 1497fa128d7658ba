#include "ops/intelheximage.h"

namespace ops {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decodes one record line (without its CR LF) into bytes: count, address
// high and low, type, data, checksum. Empty on any format fault.
std::optional<std::vector<std::uint8_t>> decodeRecord(std::string_view line) {
    if (line.size() < 10 || line[0] != ':') return std::nullopt;
    std::size_t first = 1;
    while (first < line.size() && hexDigit(line[first]) < 0) ++first;
    if (first == line.size()) return std::nullopt;
    const std::string_view digits = line.substr(first);
    if (digits.size() % 2 != 0) return std::nullopt;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int hi = hexDigit(digits[i]);
        const int lo = hexDigit(digits[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    // A record is exactly count + 5 bytes; shorter is truncated, longer is
    // something other than a HEX record.
    if (bytes.size() < 5 || bytes.size() != static_cast<std::size_t>(bytes[0]) + 5) return std::nullopt;
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
    if (sum != 0) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<IntelHexImage> readIntelHex(std::string_view text, unsigned* errorLine) {
    IntelHexImage image;
    // The 4 MiB buffer is made at the first data record (or at the end), so
    // text that fails early costs nothing.
    auto ensureBuffer = [&image] {
        if (image.buffer.empty()) image.buffer.assign(IntelHexImage::kCapacity, 0xFF);
    };
    std::optional<std::uint32_t> base;
    // One past the highest byte placed (or base announced). The length is
    // measured from the start to here, so records out of address order never
    // cut bytes already placed off the image.
    std::uint32_t end = 0;

    unsigned lineNo = 0;
    auto fail = [&]() -> std::optional<IntelHexImage> {
        if (errorLine) *errorLine = lineNo;
        return std::nullopt;
    };

    std::size_t pos = 0;
    while (true) {
        const std::size_t eol = text.find("\r\n", pos);
        ++lineNo;
        if (eol == std::string_view::npos) return fail();  // no end record
        const std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 2;

        const auto record = decodeRecord(line);
        if (!record) return fail();
        const std::vector<std::uint8_t>& r = *record;
        const std::uint32_t count = r[0];
        const std::uint32_t address = (std::uint32_t{r[1]} << 8) | r[2];
        switch (r[3]) {
            case 0:
                if (!base) return fail();
                ensureBuffer();
                for (std::uint32_t i = 0; i < count; ++i) {
                    const std::uint32_t at = *base + address + i;
                    if (at >= IntelHexImage::kCapacity) return fail();
                    image.buffer[at] = r[4 + i];
                    if (at + 1 > end) end = at + 1;
                }
                break;
            case 4: {
                if (count < 2) return fail();
                const std::uint32_t b = (std::uint32_t{r[4]} << 24) | (std::uint32_t{r[5]} << 16);
                if (b >= IntelHexImage::kCapacity) return fail();
                base = b;
                if (!image.start || *image.start > b) image.start = b;
                if (b > end) end = b;
                break;
            }
            case 1:
                if (!image.start || end <= *image.start) return fail();
                image.length = end - *image.start;
                ensureBuffer();
                return image;
            default:
                return fail();
        }
    }
}

}  // namespace ops
