/*
 * Describes the five serial-FLASH files and turns a directory reply into list rows. The reply
 * holds one 16-byte entry per file id, at offset id × 16. serialFlashEntry decodes one entry, and
 * serialFlashRows walks the ids in display order, formatting the columns only for entries that are
 * present.
 */
#include "ops/serialflashdirectory.h"

#include "ops/wirebytes.h"

#include <cstdio>

namespace ops {
namespace {

// Ids equal array positions, which lets serialFlashFile index the array directly. The two UID
// files have write code 0.
constexpr SerialFlashFile kFiles[] = {
    {0, "Конфигурация", "config.xml", "конфигурации", session::FileFilter::Xml, 2217},
    {1, "item UID", "item.UID", "UID item", session::FileFilter::Uid, 0},
    {2, "test UID", "test.UID", "UID test", session::FileFilter::Uid, 0},
    {3, "Пароли", "password.xml", "паролей", session::FileFilter::Xml, 2220},
    {4, "SSL сертификат", "ssl.cert", "SSL сертификата", session::FileFilter::Uid, 2221},
};

// Display order: configuration, passwords, item UID, test UID, then SSL certificate.
constexpr unsigned kDisplayOrder[] = {0, 3, 1, 2, 4};

constexpr ListColumn kColumns[] = {{"Файл", 115}, {"Адрес", 80}, {"Длина", 70}, {"CRC", 65}};

// Sixteen bytes hold "0x" plus eight hex digits, or ten decimal digits, with the NUL.
std::string formatted(const char* format, unsigned value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

} // namespace

std::span<const SerialFlashFile> serialFlashFiles()
{
    return kFiles;
}

const SerialFlashFile* serialFlashFile(unsigned id)
{
    return id < std::size(kFiles) ? &kFiles[id] : nullptr;
}

std::span<const ListColumn> serialFlashColumns()
{
    return kColumns;
}

// Entry layout: present flag (u16, non-zero means present) at 0, CRC at 2, address at 4, length at
// 8; bytes 12..15 are not read. For example, id 3 uses bytes 48..63, so a 60-byte reply leaves
// that entry absent.
SerialFlashEntry serialFlashEntry(std::string_view reply, unsigned id)
{
    SerialFlashEntry e;
    const std::size_t at = std::size_t{id} * kSerialFlashEntrySize;
    if (at + kSerialFlashEntrySize > reply.size())
        return e;
    e.present = readLe16(reply, at) != 0;
    e.crc = readLe16(reply, at + 2);
    e.address = readLe32(reply, at + 4);
    e.length = readLe32(reply, at + 8);
    return e;
}

std::vector<SerialFlashRow> serialFlashRows(std::string_view reply)
{
    std::vector<SerialFlashRow> rows;
    for (unsigned id : kDisplayOrder) {
        SerialFlashRow row;
        row.id = id;
        row.file = kFiles[id].rowText;
        row.entry = serialFlashEntry(reply, id);
        if (row.entry.present) {
            row.address = formatted("0x%X", row.entry.address);
            row.length = formatted("%u", row.entry.length);
            row.crc = formatted("0x%X", row.entry.crc);
        } else {
            // An absent entry shows "- NONE -" in the address column and leaves length and CRC
            // empty.
            row.address = "- NONE -";
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace ops
