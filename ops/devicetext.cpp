#include "ops/devicetext.h"

namespace ops {

// TEMPORARY until the XML library's conversions are merged: letters and ASCII only.
std::string deviceToUtf8(std::string_view in)
{
    std::string out;
    for (unsigned char c : in) {
        unsigned cp = c;
        if (c >= 0xC0) cp = 0x410 + (c - 0xC0);
        else if (c == 0xA8) cp = 0x401;
        else if (c == 0xB8) cp = 0x451;
        if (cp < 0x80) out += static_cast<char>(cp);
        else { out += static_cast<char>(0xC0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
    }
    return out;
}

} // namespace ops
