// The version banner programs append to their window titles and print.
#pragma once

#include <string>

namespace session {

// "<title> <build date>  Ver. 1.0.0" or "… Ver. 1.0.0 beta 4" when the fourth
// version number is not 0; the version is the build's own.
std::string versionBanner(const std::string& title);

} // namespace session
