#pragma once
// The five named files of the device's serial FLASH: their fixed properties and the
// directory reply (request 2208, reply 2216) turned into list rows. Texts are UTF-8.

#include "session/prompt.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ops {

struct SerialFlashFile {
    unsigned id;
    const char* rowText;
    const char* defaultName;
    const char* captionWord; // ends the captions and questions ("Запрос файла конфигурации")
    session::FileFilter filter;
    std::uint16_t writeCode; // 0: the file cannot be written from the PC
};

// All five, by id (0..4).
std::span<const SerialFlashFile> serialFlashFiles();
// Null for an id that is not one of the five.
const SerialFlashFile* serialFlashFile(unsigned id);

struct SerialFlashEntry {
    bool present = false;
    std::uint16_t crc = 0;
    std::uint32_t address = 0;
    std::uint32_t length = 0;
};

// One list row: the texts of the four columns plus the entry they come from.
struct SerialFlashRow {
    unsigned id = 0;
    std::string file, address, length, crc;
    SerialFlashEntry entry;
};

struct ListColumn {
    const char* title;
    int width; // dialog units of the original list; all columns are centred
};
std::span<const ListColumn> serialFlashColumns();

constexpr std::size_t kSerialFlashEntrySize = 16;

// Entry of file `id`; an entry that the reply does not hold whole counts as absent.
SerialFlashEntry serialFlashEntry(std::string_view reply, unsigned id);
// Rows in display order: configuration, passwords, item UID, test UID, SSL certificate.
std::vector<SerialFlashRow> serialFlashRows(std::string_view reply);

} // namespace ops
