// One row of the FLASH file list as the window and the command line show it.
#pragma once

#include <string>

namespace session {

// Columns "Файл", "Длина", "CRC", "Версия", "Дата"; a separator row has all five empty.
struct FileRow {
    std::string file;
    std::string length;
    std::string crc;
    std::string version;
    std::string date;

    bool operator==(const FileRow&) const = default;
};

} // namespace session
