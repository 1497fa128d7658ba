/*
 * Builds the banner from the title, the compile date given by __DATE__ and the version numbers
 * from zelom_version.h. The "beta" suffix and the fourth number are added only when that number is
 * non-zero.
 */
#include "session/versionbanner.h"

#include <cstdio>

#include "zelom_version.h"

namespace session {

std::string versionBanner(const std::string& title)
{
    // snprintf cuts the banner at 255 bytes, so a very long title loses its tail.
    char text[256];
    if (ZELOM_VERSION_TWEAK != 0)
        std::snprintf(text, sizeof text, "%s %s  Ver. %d.%d.%d beta %d", title.c_str(), __DATE__, ZELOM_VERSION_MAJOR,
                      ZELOM_VERSION_MINOR, ZELOM_VERSION_PATCH, ZELOM_VERSION_TWEAK);
    else
        std::snprintf(text, sizeof text, "%s %s  Ver. %d.%d.%d", title.c_str(), __DATE__, ZELOM_VERSION_MAJOR,
                      ZELOM_VERSION_MINOR, ZELOM_VERSION_PATCH);
    return text;
}

} // namespace session
