// What quillon-cli prints about a connected device on standard output: the
// identification fields the window shows and the FLASH file table as a text
// table. Column widths count characters, not bytes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "session/filerow.h"

namespace session { class CMyBaseConnect; }

namespace cli {

// Characters in a UTF-8 text (continuation bytes do not count).
std::size_t textWidth(const std::string& text);

// The five columns with a header row; separator rows become blank lines.
std::string fileTableText(const std::vector<session::FileRow>& rows);

// "Идентификатор", serial numbers, MAC address, model, device time.
std::string identificationText(const session::CMyBaseConnect& s);

}  // namespace cli
