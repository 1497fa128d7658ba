/*
 * Measures and pads text by UTF-8 code points; padRight counts through utf8Length, so a width is
 * in characters, never bytes.
 */
#include "ops/textcolumns.h"

namespace ops {

std::size_t utf8Length(std::string_view text)
{
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string padRight(std::string_view text, std::size_t width)
{
    std::string out(text);
    const std::size_t len = utf8Length(text);
    if (len < width)
        out.append(width - len, ' ');
    return out;
}

} // namespace ops
