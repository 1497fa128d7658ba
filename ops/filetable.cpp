/*
 * Decodes the device's file-table reply into display rows and stores them in the session. The
 * reply starts with a six-byte signature, and the 32-bit value at offset 6 selects the layout. In
 * the compact layout the slot records start at offset 84. Any other value means the extended
 * layout: records start at 18, byte 16 counts the slots, and a count above eight enables extension
 * slots 8 to 10. Each slot is a 64-byte record read through Bytes, so a short reply gives empty
 * rows instead of out-of-range reads. Rows follow kRowOrder, with a blank row wherever a separator
 * appears.
 */
#include "ops/filetable.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "session/devicetext.h"
#include "session/mybaseconnect.h"

namespace ops {

const FileTableColumn kFileTableColumns[5] = {
    {"Файл", 165}, {"Длина", 60}, {"CRC", 60}, {"Версия", 100}, {"Дата", 95},
};

namespace {

constexpr std::uint16_t kCmdFileTable = 2001;
constexpr std::uint16_t kReplyFileTable = 1010;
// Only the six letters are compared; the terminating NUL is not part of the reply.
constexpr char kSignature[] = "Kelvon";
constexpr std::size_t kRecordSize = 64;
constexpr std::uint32_t kCompactLayout = 512;
constexpr std::size_t kCompactSlots = 84;
constexpr std::size_t kExtendedSlots = 18;
constexpr int kSeparator = -1;

const char* const kSlotText[11] = {
    "Загрузчик", "Заводская конфиг.", "Программатор", "Диагностика", "Программа", "Сопроц. Программатор",
    "Сопроц. Программа", "Образ диска", "Программатор, доп.", "Диагностика, доп.", "Программа, доп.",
};

// Rows in the order the list shows them; slots 8 to 10 only with extension slots.
constexpr int kRowOrder[] = {0, kSeparator, 2, 8, 5, kSeparator, 3, 9, kSeparator, 4, 10, 6, kSeparator, 1, 7};

// The reply's bytes with zero beyond its end, so a short reply never reads past it.
class Bytes {
public:
    // A null pointer counts as an empty reply, whatever size says.
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(data ? size : 0) {}
    std::uint8_t at(std::size_t i) const { return i < m_size ? m_data[i] : 0; }
    std::uint32_t u32(std::size_t i) const
    {
        // Little-endian; the top byte is cast before shifting so its bit 7 lands in bit 31 of an
        // unsigned value and not of a signed int.
        return at(i) | (at(i + 1) << 8) | (at(i + 2) << 16) | (static_cast<std::uint32_t>(at(i + 3)) << 24);
    }
    std::uint16_t u16(std::size_t i) const { return static_cast<std::uint16_t>(at(i) | (at(i + 1) << 8)); }
    std::string text(std::size_t i, std::size_t width) const
    {
        std::string out;
        for (std::size_t k = 0; k < width && at(i + k) != 0; ++k)
            out += static_cast<char>(at(i + k));
        return out;
    }
    std::size_t size() const { return m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// Record layout: a nonzero byte 0 marks a used slot, bytes 2..5 hold the length, 6..7 the CRC,
// 8..23 the version text and 24..63 the date text; for example, slot 4 in the compact layout
// starts at 84 + 4*64 = 340.
session::FileRow slotRow(const Bytes& reply, std::size_t record, int slot)
{
    session::FileRow row;
    row.file = kSlotText[slot];
    // A colon as the 23rd date character marks a protected slot, empty or not.
    if (reply.at(record + 46) == ':')
        row.file += " [ЗАЩИТА]";
    if (reply.at(record) == 0)
        return row;
    char number[16];
    std::snprintf(number, sizeof number, "%u", reply.u32(record + 2));
    row.length = number;
    std::snprintf(number, sizeof number, "0x%04X", reply.u16(record + 6));
    row.crc = number;
    row.version = session::deviceText(reply.text(record + 8, 16));
    row.date = session::deviceText(reply.text(record + 24, 40));
    return row;
}

} // namespace

FileTable decodeFileTable(const std::uint8_t* data, std::size_t size)
{
    const Bytes reply(data, size);
    FileTable table;
    // Checking the size first keeps memcmp within the reply's bytes.
    if (reply.size() < 6 || std::memcmp(data, kSignature, 6) != 0) {
        table.status = FileTableStatus::NoSignature;
        return table;
    }

    std::size_t slots = kCompactSlots;
    bool extensions = false;
    if (reply.u32(6) != kCompactLayout) {
        const unsigned count = reply.at(16);
        // Byte 17 minus one must lie in 1..200, so byte 17 itself must be 2..201.
        const int trailer = reply.at(17) - 1;
        if (trailer < 1 || trailer > 200 || count < 8) {
            table.status = FileTableStatus::Rejected;
            return table;
        }
        slots = kExtendedSlots;
        extensions = count > 8;
    }

    for (const int slot : kRowOrder) {
        if (slot == kSeparator)
            table.rows.emplace_back();
        else if (slot < 8 || extensions)
            table.rows.push_back(slotRow(reply, slots + static_cast<std::size_t>(slot) * kRecordSize, slot));
    }
    table.status = FileTableStatus::Ok;
    return table;
}

bool ReadFileTable(session::CMyBaseConnect& session)
{
    // The list is cleared first so that every failing return leaves it empty.
    session.m_fileList.clear();
    session.progress().setCaption("Чтение таблицы файлов");
    std::int64_t size = -1;
    const auto reply = session.send().RequestData(kCmdFileTable, 0, kReplyFileTable, size);
    if (!reply || size < 0)
        return false;
    // The size is known to be non-negative here, so the cast cannot wrap.
    FileTable table = decodeFileTable(reply.get(), static_cast<std::size_t>(size));
    switch (table.status) {
    case FileTableStatus::Rejected: return false;
    // A device without a table this program reads: nothing to show.
    case FileTableStatus::NoSignature: return true;
    case FileTableStatus::Ok: break;
    }
    session.m_fileList = std::move(table.rows);
    session.OnRefresh();
    return true;
}

} // namespace ops
