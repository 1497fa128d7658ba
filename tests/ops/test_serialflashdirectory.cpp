/*
 * Checks how a serial-flash directory reply becomes table rows and which file belongs to each
 * entry. A reply holds five 16-byte entries in a fixed order; serialFlashRows lists them in a
 * different order and turns each into text, with "- NONE -" for an entry that is absent or cut
 * short.
 */
#include "ops/serialflashdirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Little-endian layout: 2-byte present word, 2-byte CRC, 4-byte address, 4-byte length and four
// 0xFF bytes, 16 bytes in all.
std::string entry(unsigned present, unsigned crc, unsigned address, unsigned length)
{
    std::string e;
    auto put = [&e](unsigned v, int width) {
        for (int i = 0; i < width; ++i)
            e += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(present, 2);
    put(crc, 2);
    put(address, 4);
    put(length, 4);
    e += "\xFF\xFF\xFF\xFF";
    return e;
}

struct Row {
    const char* file;
    const char* address;
    const char* length;
    const char* crc;
};

void expectRows(const std::string& reply, const std::vector<Row>& expected)
{
    const auto rows = ops::serialFlashRows(reply);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].file, expected[i].file);
        EXPECT_EQ(rows[i].address, expected[i].address);
        EXPECT_EQ(rows[i].length, expected[i].length);
        EXPECT_EQ(rows[i].crc, expected[i].crc);
    }
}

TEST(SerialFlashDirectory, RowsInDisplayOrder)
{
    // Rows come out in reply order 0, 3, 1, 2, 4; addresses and CRCs in hex with 0x, lengths in
    // decimal, and an absent entry leaves length and CRC blank.
    const std::string reply = entry(1, 0xBEEF, 0x10000, 1234)   // 0 configuration
                              + entry(0, 0x1111, 0x2000, 99)    // 1 item UID, absent
                              + entry(0x100, 0, 0, 0)           // 2 test UID: any non-zero word is present
                              + entry(7, 0xA, 0x20000, 17)      // 3 passwords
                              + entry(0, 0, 0, 0);              // 4 SSL certificate
    expectRows(reply, {{"Конфигурация", "0x10000", "1234", "0xBEEF"},
                       {"Пароли", "0x20000", "17", "0xA"},
                       {"item UID", "- NONE -", "", ""},
                       {"test UID", "0x0", "0", "0x0"},
                       {"SSL сертификат", "- NONE -", "", ""}});
}

TEST(SerialFlashDirectory, ShortRepliesShowMissingEntriesAsAbsent)
{
    const Row none[] = {{"Конфигурация", "- NONE -", "", ""}, {"Пароли", "- NONE -", "", ""},
                        {"item UID", "- NONE -", "", ""},     {"test UID", "- NONE -", "", ""},
                        {"SSL сертификат", "- NONE -", "", ""}};
    // Five entries take 80 bytes, so all zeros gives five absent rows, and so does an empty reply.
    expectRows(std::string(80, '\0'), {std::begin(none), std::end(none)});
    expectRows("", {std::begin(none), std::end(none)});

    // 79 bytes: the last entry is cut by one byte and counts as absent.
    std::string reply;
    for (int i = 0; i < 5; ++i)
        reply += entry(1, 2, 3, 4);
    // Dropping one of the trailing 0xFF bytes leaves the SSL entry 15 bytes long while the others
    // still read.
    reply.pop_back();
    const auto rows = ops::serialFlashRows(reply);
    EXPECT_EQ(rows[4].file, "SSL сертификат");
    EXPECT_EQ(rows[4].address, "- NONE -");
    EXPECT_EQ(rows[1].address, "0x3");
}

TEST(SerialFlashDirectory, FileProperties)
{
    // serialFlashFile takes the entry's position in the reply, not its display row; 5 is past the
    // last entry and gives nullptr, and both UID entries have write code 0.
    const auto* ssl = ops::serialFlashFile(4);
    ASSERT_NE(ssl, nullptr);
    EXPECT_STREQ(ssl->defaultName, "ssl.cert");
    EXPECT_EQ(ssl->filter, session::FileFilter::Uid);
    EXPECT_EQ(ssl->writeCode, 2221);
    EXPECT_EQ(ops::serialFlashFile(0)->writeCode, 2217);
    EXPECT_EQ(ops::serialFlashFile(3)->writeCode, 2220);
    EXPECT_EQ(ops::serialFlashFile(1)->writeCode, 0);
    EXPECT_EQ(ops::serialFlashFile(2)->writeCode, 0);
    EXPECT_EQ(ops::serialFlashFile(5), nullptr);
}

} // namespace
