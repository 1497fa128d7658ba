// The keyed digest against values computed once from its definition (and checked with a
// second, independent implementation), and the datagram's fixed parts.
#include <gtest/gtest.h>

#include <cstdio>

#include "link/crc16.h"
#include "ops/controldatagram.h"

namespace {

// Word i holds the byte i+1 in each of its four positions: 0x01010101, then 0x02020202, and so on.
// The empty-text case shows the first four of these words as the digest.
ops::ControlKey sequenceKey()
{
    ops::ControlKey key{};
    for (unsigned i = 0; i < key.size(); ++i)
        key[i] = 0x01010101u * (i + 1);
    return key;
}

// Each text is digested under two keys. The lengths sit around the 16-byte block boundary, so the
// padding and block handling are pinned.
TEST(ControlDigest, KnownValues)
{
    struct Case {
        const char* text;
        const char* zeroKey;
        const char* sequenceKey;
    };
    // Empty (no block: the key words themselves), short, 15 (byte 14 not set), 16 (one
    // whole block), 17 and 25 (a whole block and a padded one).
    const Case cases[] = {
        {"", "00000000000000000000000000000000", "01010101020202020303030304040404"},
        {"a", "001ABEA144384319CC5FE428B5884CC8", "C73E6EB1964AE1F6061FCBDB7E58E26D"},
        {"0123456789ABCDE", "EF4B6F5A4E09C67AC57498509488785A", "24DA42C0F508DBA96211C1DD44202C9A"},
        {"0123456789ABCDEF", "1A001EC9EF19C30A38615B1535247A3F", "E2B208343051F9DFEE260D70E7EBB488"},
        {"0123456789ABCDEF0", "23550CB324885AACE154E699D72DDEEE", "0BF3A3A20B4BAD9312ADEEC722A4E735"},
        {"1234:web#admin@secret:cmd", "2324A4140EAAEA0AFE6A6BF20065C000", "FF72A7D7A17AC402644E10497D5ADA91"},
    };
    // SCOPED_TRACE names the text in a failure message, because the expected hex strings alone do
    // not identify the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ops::controlDigest(c.text, ops::ControlKey{}), c.zeroKey);
        EXPECT_EQ(ops::controlDigest(c.text, sequenceKey()), c.sequenceKey);
    }
}

TEST(ControlDatagram, WholeDatagramIsPinned)
{
    // The time, login, password, command and key are all fixed, so the whole datagram is
    // reproducible and can be compared byte for byte.
    const auto d = ops::buildControlDatagram(1718000000u, "admin", "secret", "cmd", sequenceKey());
    ASSERT_TRUE(d);
    std::string hex;
    char two[3];
    // Each byte is printed as two uppercase hex digits. A three-byte buffer holds the two digits
    // and the terminator that snprintf writes.
    for (std::uint8_t b : *d) {
        std::snprintf(two, sizeof two, "%02X", b);
        hex += two;
    }
    EXPECT_EQ(hex, "540080996666F7FC046644A5438F51F7A2CDE1FD0B0FEE99E0F7FC1D24954FC5E06EB005BB9B2619C0E5"
                   "2D460CB4ADCA0B8841373338433042344536454233393442393234393837333439384537343833329A04");
    // The last two bytes are a little-endian CRC-16 over the first 82 bytes, so the datagram is 84
    // bytes long.
    EXPECT_EQ((*d)[82] | (*d)[83] << 8, lnk::crc16(d->data(), 82));
    // The digest over the command text with the time bytes in place of "1234".
    std::string command = "1234:web#admin@secret:cmd";
    // The text has the same shape as the last known-value case. The four time bytes, which start
    // at offset 2, take the place of "1234" before the digest is computed.
    command.replace(0, 4, reinterpret_cast<const char*>(&(*d)[2]), 4);
    // Bytes 50 to 81 carry the 32-character hex digest as text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&(*d)[50]), 32), ops::controlDigest(command, sequenceKey()));
}

TEST(ControlDatagram, RefusedTexts)
{
    // 31 characters is the longest login, password or command that is accepted; 32 characters is
    // refused.
    const std::string max(31, 'x'), tooLong(32, 'x');
    EXPECT_TRUE(ops::buildControlDatagram(1, max, max, max, {}));
    EXPECT_FALSE(ops::buildControlDatagram(1, "", "p", "c", {}));
    EXPECT_FALSE(ops::buildControlDatagram(1, tooLong, "p", "c", {}));
    EXPECT_FALSE(ops::buildControlDatagram(1, "l", tooLong, "c", {}));
    EXPECT_FALSE(ops::buildControlDatagram(1, "l", "p", tooLong, {}));
    // An empty login is refused, and so is a character that Windows-1251 cannot represent.
    EXPECT_FALSE(ops::buildControlDatagram(1, "l\xE6\x97\xA5", "p", "c", {})); // not in Windows-1251
}

TEST(ControlKey, ParsedFromTwelveHexWords)
{
    // Words may be separated by commas or spaces. They are read as hex in either case and without
    // any prefix, so "a" and "B" give 0xA and 0xB.
    const auto key = ops::parseControlKey("1,2 3,4,5,6,7,8,9,a,B,FFFFFFFF");
    ASSERT_TRUE(key);
    EXPECT_EQ((*key)[9], 0xAu);
    EXPECT_EQ((*key)[11], 0xFFFFFFFFu);
    // Refused inputs are an empty text, too few or too many words, a word longer than 32 bits, and
    // a word that is not hex.
    for (const char* bad : {"", "1,2,3", "1,2,3,4,5,6,7,8,9,10,11,12,13", "1,2,3,4,5,6,7,8,9,10,11,1FFFFFFFF",
                            "1,2,3,4,5,6,7,8,9,10,11,x"})
        EXPECT_FALSE(ops::parseControlKey(bad)) << bad;
}

} // namespace
