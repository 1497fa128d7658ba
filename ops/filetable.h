// The FLASH file table: the device's fixed set of firmware slots, decoded into
// the rows of the file list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "session/filerow.h"

namespace session { class CMyBaseConnect; }

namespace ops {

struct FileTableColumn {
    const char* title;
    int width; // pixels in the window's list
};
// "Файл" 165, "Длина" 60, "CRC" 60, "Версия" 100, "Дата" 95; all centred.
extern const FileTableColumn kFileTableColumns[5];

enum class FileTableStatus {
    Ok,          // rows filled
    NoSignature, // not a table this program reads: success with no rows
    Rejected,    // extended layout with a bad trailer length or slot count
};

struct FileTable {
    FileTableStatus status = FileTableStatus::Rejected;
    std::vector<session::FileRow> rows;
};

// Decodes the reply of the file table request. Slot records that lie beyond
// the reply's bytes read as zero (empty, not protected).
FileTable decodeFileTable(const std::uint8_t* data, std::size_t size);

// *Read file table*: requests the table (command 2001, reply 1010), fills the
// session's file list and calls OnRefresh. False when there was no reply (the
// request has shown why) or the table was rejected; the list is then empty.
bool ReadFileTable(session::CMyBaseConnect& session);

} // namespace ops
