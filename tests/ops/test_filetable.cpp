/*
 * Checks how a device's file-table reply is decoded into display rows. The helpers build a reply
 * by hand: a signature and a little-endian layout word, followed by 64-byte slot records. A layout
 * word of 512 selects the compact form, whose slots start at byte 84. Any other value selects the
 * extended form, with the slot count at byte 16, a trailer byte at 17 and slots from byte 18. The
 * tests check row order and names, the protected marker, refused and unsigned replies, truncated
 * replies and the conversion of device text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ops/filetable.h"

namespace {

using session::FileRow;

// A table reply: signature, layout word, and for the extended layout the slot
// count and trailer length byte.
std::vector<std::uint8_t> table(std::uint32_t layout, std::uint8_t slotCount, std::uint8_t trailerByte)
{
    // The compact reply is 84 + 8*64 = 596 bytes. The extended reply is 1042 + trailerByte - 1
    // bytes, so a trailer byte of 2 gives 1043.
    const bool compact = layout == 512;
    std::vector<std::uint8_t> r(compact ? 84 + 8 * 64 : 1042 + trailerByte - 1, 0);
    std::memcpy(r.data(), "Kelvon", 6);
    for (int i = 0; i < 4; ++i)
        r[6 + i] = static_cast<std::uint8_t>(layout >> (8 * i));
    r[16] = slotCount;
    r[17] = trailerByte;
    return r;
}

void putSlot(std::vector<std::uint8_t>& r, std::size_t base, int slot, std::uint32_t length, std::uint16_t crc,
             const char* version, const char* date)
{
    // Slot record layout: byte 0 is the present flag, bytes 2 to 5 the little-endian length, bytes
    // 6 and 7 the little-endian CRC, bytes 8 to 23 the version and bytes 24 to 63 the date.
    std::uint8_t* rec = &r[base + static_cast<std::size_t>(slot) * 64];
    rec[0] = 1;
    for (int i = 0; i < 4; ++i)
        rec[2 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    rec[6] = static_cast<std::uint8_t>(crc);
    rec[7] = static_cast<std::uint8_t>(crc >> 8);
    // strncpy fills the rest of each field with zeros when the text is shorter than the field.
    std::strncpy(reinterpret_cast<char*>(rec + 8), version, 16);
    std::strncpy(reinterpret_cast<char*>(rec + 24), date, 40);
}

std::vector<std::string> fileColumn(const ops::FileTable& t)
{
    std::vector<std::string> out;
    for (const auto& row : t.rows)
        out.push_back(row.file);
    return out;
}

// The compact layout gives twelve rows in a fixed order: eight named rows and four blank
// separators. Slot 4 lands on row 7 and slot 2 on row 2.
TEST(FileTable, CompactLayoutRowsInFixedOrder)
{
    auto r = table(512, 0xFF, 0xFF); // bytes 16 and 17 mean nothing here
    putSlot(r, 84, 4, 123456, 0xBEEF, "1.2.3", "01.02.2024 10:11:12");
    putSlot(r, 84, 2, 77, 0x0A, "W", "d");
    const auto t = ops::decodeFileTable(r.data(), r.size());
    ASSERT_EQ(t.status, ops::FileTableStatus::Ok);
    const std::vector<std::string> expected = {
        "Загрузчик", "", "Программатор", "Сопроц. Программатор", "", "Диагностика", "",
        "Программа", "Сопроц. Программа", "", "Заводская конфиг.", "Образ диска",
    };
    EXPECT_EQ(fileColumn(t), expected);
    EXPECT_EQ(t.rows[7], (FileRow{"Программа", "123456", "0xBEEF", "1.2.3", "01.02.2024 10:11:12"}));
    // The length is shown in decimal. The CRC is shown as "0x" plus four uppercase hex digits, so
    // 0x0A becomes "0x000A".
    EXPECT_EQ(t.rows[2], (FileRow{"Программатор", "77", "0x000A", "W", "d"}));
    // An absent slot shows only its name, while a separator row equals an empty FileRow.
    EXPECT_EQ(t.rows[0], (FileRow{"Загрузчик", "", "", "", ""}));
    EXPECT_EQ(t.rows[1], FileRow{});
}

// With exactly eight slots the extended layout still gives twelve rows. A ninth slot adds three
// extension rows, after the programmer, the diagnostics and the program, for fifteen rows in all.
TEST(FileTable, ExtendedLayoutShowsExtensionsOnlyAboveEightSlots)
{
    const auto eight = table(0, 8, 2);
    EXPECT_EQ(ops::decodeFileTable(eight.data(), eight.size()).rows.size(), 12u);

    auto nine = table(0, 9, 2);
    putSlot(nine, 18, 10, 5, 0x1234, "ext", "2024");
    const auto t = ops::decodeFileTable(nine.data(), nine.size());
    const std::vector<std::string> expected = {
        "Загрузчик", "", "Программатор", "Программатор, доп.", "Сопроц. Программатор", "",
        "Диагностика", "Диагностика, доп.", "", "Программа", "Программа, доп.", "Сопроц. Программа",
        "", "Заводская конфиг.", "Образ диска",
    };
    EXPECT_EQ(fileColumn(t), expected);
    // Slot 10 holds the program extension and lands on row 10.
    EXPECT_EQ(t.rows[10], (FileRow{"Программа, доп.", "5", "0x1234", "ext", "2024"}));
}

TEST(FileTable, ProtectedMarkerAlsoOnEmptySlot)
{
    auto r = table(512, 0, 0);
    // Offset 46 falls inside the date field (24 + 22). The colon there marks slot 3, which is row
    // 5, as protected even though its present flag stays 0.
    r[84 + 3 * 64 + 46] = ':'; // slot 3 stays empty
    // The date text is 23 characters long, so its last character, ':', also lands on offset 46.
    putSlot(r, 84, 4, 1, 1, "v", "01.02.2024 10:11:12 ab:");
    const auto t = ops::decodeFileTable(r.data(), r.size());
    EXPECT_EQ(t.rows[5], (FileRow{"Диагностика [ЗАЩИТА]", "", "", "", ""}));
    EXPECT_EQ(t.rows[7].file, "Программа [ЗАЩИТА]");
}

// Trailer bytes 1 and 202 (lengths 0 and 201) are refused and trailer byte 201 (length 200) is
// accepted. Seven slots are refused. A wrong first byte, a reply shorter than the signature and an
// empty reply all report no signature.
TEST(FileTable, RejectedOrUnsignedReplies)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> reply;
        ops::FileTableStatus status;
    };
    auto noSig = table(512, 0, 0);
    noSig[0] = 'k';
    const Case cases[] = {
        {"trailer length 0", table(0, 8, 1), ops::FileTableStatus::Rejected},
        {"trailer length 201", table(0, 8, 202), ops::FileTableStatus::Rejected},
        {"trailer length 200", table(0, 8, 201), ops::FileTableStatus::Ok},
        {"seven slots", table(0, 7, 2), ops::FileTableStatus::Rejected},
        {"no signature", noSig, ops::FileTableStatus::NoSignature},
        {"shorter than the signature", {'K', 'e', 'l'}, ops::FileTableStatus::NoSignature},
        {"empty", {}, ops::FileTableStatus::NoSignature},
    };
    for (const auto& c : cases) {
        const auto t = ops::decodeFileTable(c.reply.data(), c.reply.size());
        EXPECT_EQ(t.status, c.status) << c.what;
        // Any result other than Ok carries no rows.
        if (c.status != ops::FileTableStatus::Ok) {
            EXPECT_TRUE(t.rows.empty()) << c.what;
        }
    }
}

TEST(FileTable, TruncatedReplyDecodesWithinItsBytes)
{
    auto full = table(0, 11, 2);
    putSlot(full, 18, 0, 9, 9, "boot", "date");
    putSlot(full, 18, 10, 9, 9, "past", "date");
    // At 92 bytes, slot 0's flag and length (bytes 18 to 23) are present. Even at 650 bytes the
    // reply stops before slot 10, which begins at 18 + 640 = 658.
    for (std::size_t size : {std::size_t{6}, std::size_t{17}, std::size_t{18 + 64 + 10}, std::size_t{650}}) {
        const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        const auto t = ops::decodeFileTable(cut.data(), cut.size());
        if (size < 18) { // layout bytes missing read as zero: trailer length -1
            EXPECT_EQ(t.status, ops::FileTableStatus::Rejected) << size;
            continue;
        }
        ASSERT_EQ(t.status, ops::FileTableStatus::Ok) << size;
        EXPECT_EQ(t.rows[0].length, "9") << size; // present flag and length are within the bytes
        EXPECT_EQ(t.rows[10].length, "") << size; // slot 10 lies past the end
    }
}

TEST(FileTable, DeviceTextsBecomeUtf8)
{
    auto r = table(512, 0, 0);
    // In the compact layout slot 1 is shown on row 10. Its single-byte version and date texts come
    // out as the UTF-8 strings checked below.
    putSlot(r, 84, 1, 1, 1, "\xC2\xE5\xF0", "\xE4\xE0\xF2\xE0");
    const auto t = ops::decodeFileTable(r.data(), r.size());
    EXPECT_EQ(t.rows[10].version, "Вер");
    EXPECT_EQ(t.rows[10].date, "дата");
}

} // namespace
