/*
 * Decodes the identification reply's code and value into an Identification and renders it as the
 * description line. The kind letter chooses the text; an unrecognised letter leaves kind at -1, so
 * describe returns an empty string.
 */
#include "session/identification.h"

#include <cstdio>

namespace session {

Identification decodeIdentification(std::uint16_t code, std::uint32_t value)
{
    Identification id;
    // The coprocessor count sits in bits 8 to 11: code 0x0367 gives 3 coprocessors and letter 'g'.
    id.coprocessors = (code >> 8) & 0x0F;
    id.version = value;
    // Bit 7 is a flag of the device, not part of the letter.
    const int letter = code & 0x7F;
    switch (letter) {
    case kKindInitial: id.kindText = "Начальный программатор  "; break;
    case kKindLoader: id.kindText = "Загрузчик  "; break;
    case kKindProgrammer: id.kindText = "Программатор  "; break;
    case kKindBf506Programmer: id.kindText = "Программатор BF-506  "; break;
    case kKindBf506Boot: id.kindText = "Boot BF-506  "; break;
    // An unknown letter returns with version and coprocessors set, kind -1 and programmerRunning
    // still true.
    default: return id;
    }
    id.kind = letter;
    id.programmerRunning = letter == kKindProgrammer;
    return id;
}

std::string versionText(std::uint32_t version)
{
    char text[48];
    // Example: 10203 gives "Ver. 1.2.3".
    std::snprintf(text, sizeof text, "Ver. %u.%u.%u", version / 10000, (version % 10000) / 100, version % 100);
    return text;
}

std::string describe(const Identification& id)
{
    if (id.kind < 0)
        return {};
    std::string text = id.kindText + versionText(id.version);
    // The count is appended only for the programmer, and only when it is nonzero.
    if (id.kind == kKindProgrammer && id.coprocessors != 0) {
        char coproc[48];
        std::snprintf(coproc, sizeof coproc, "  [Сопроцессоров: %u]", id.coprocessors);
        text += coproc;
    }
    return text;
}

} // namespace session
