/*
 * Turns device and settings-file bytes into UTF-8: device text always goes through the
 * Windows-1251 table, while a settings value is first checked as UTF-8 and converted only when
 * that check fails.
 */
#include "session/devicetext.h"

#include "xml/codepage.h"

namespace session {

std::string deviceText(std::string_view cp1251)
{
    return xml::Cp1251ToUtf8(cp1251);
}

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        unsigned cp = 0;
        // An ASCII byte is a complete one-byte sequence with nothing more to check.
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            more = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3;
            cp = b & 0x07;
        } else {
            // A continuation byte in lead position, or a lead byte of 0xF8 or above, ends the
            // check.
            return false;
        }
        // All continuation bytes must lie inside the text; a lone 0xC3 as the last byte fails
        // here.
        if (i + more >= text.size())
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr unsigned kMin[4] = {0, 0x80, 0x800, 0x10000};
        // Example: C0 80 decodes to 0 with one continuation byte, which is below 0x80, so this
        // overlong form fails; ED A0 80 decodes to 0xD800, a surrogate.
        if (cp < kMin[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

std::string settingsText(std::string_view bytes)
{
    // Windows-1251 bytes that happen to form valid UTF-8 are kept without conversion.
    return isValidUtf8(bytes) ? std::string(bytes) : deviceText(bytes);
}

} // namespace session
