// Intel HEX reader: a table of well-formed and malformed files, then an
// outside oracle (srec_cat writes the files, objcopy reads them back).
#include "ops/intelheximage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One record with a correct checksum, ending in CR LF.
std::string rec(int type, unsigned address, const std::vector<int>& data) {
    // Builds count, address high byte, address low byte and type, then the data; only the low 16
    // bits of the address are kept, and each value is assumed to fit in one byte.
    std::vector<int> bytes = {static_cast<int>(data.size()), static_cast<int>((address >> 8) & 0xFF),
                                                        static_cast<int>(address & 0xFF), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    int sum = 0;
    for (int b : bytes) sum += b;
    // The checksum is the two's complement of the byte sum, so a whole record adds to 0 mod 256;
    // rec(0, 0, {1}) sums 01+00+00+00+01 = 2 and appends FE, giving ":0100000001FE".
    bytes.push_back((0x100 - (sum & 0xFF)) & 0xFF);
    std::string line = ":";
    char hex[3];
    for (int b : bytes) {
        // Upper-case, two digits per byte; hex holds the two digits plus the terminating NUL.
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
    }
    return line + "\r\n";
}
// A type-4 record whose two data bytes are the upper 16 bits of later addresses; base(1) is
// ":020000040001F9" and puts a following offset 0 at 0x10000.
std::string base(unsigned upper) { return rec(4, 0, {int(upper >> 8), int(upper & 0xFF)}); }
// End-of-file record: no data, type 1, checksum FF.
const std::string kEnd = ":00000001FF\r\n";

// One readable file, with the start address and length it must give and a few sample bytes to
// check.
struct Good {
    const char* name;
    std::string text;
    unsigned start;
    unsigned length;
    std::vector<std::pair<unsigned, int>> bytes;  // absolute address, value
};

TEST(IntelHex, ReadsWellFormedFiles) {
    // In "two segments" the last byte sits at 0x30000 + 0x10 = 0x30010, so the length is 0x30011 -
    // 0x10000 = 0x20011; in "lower base later moves the start" the start drops to 0x20000 and the
    // length reaches 0x30001 - 0x20000 = 0x10001.
    const std::vector<Good> cases = {
            {"one record", base(1) + rec(0, 0, {1, 2, 3}) + kEnd, 0x10000, 3,
              {{0x10000, 1}, {0x10002, 3}, {0x10003, 0xFF}}},
            // Two segments: the start is the first base, the gap stays 0xFF.
            {"two segments", base(1) + rec(0, 0, {0xAA}) + base(3) + rec(0, 0x10, {0xBB}) + kEnd, 0x10000,
              0x20011, {{0x10000, 0xAA}, {0x10001, 0xFF}, {0x2FFFF, 0xFF}, {0x30010, 0xBB}}},
            {"lower base later moves the start", base(3) + rec(0, 0, {7}) + base(2) + rec(0, 0, {8}) + kEnd,
              0x20000, 0x10001, {{0x20000, 8}, {0x30000, 7}}},
            // Records out of address order keep every byte in the image.
            {"descending records", base(0) + rec(0, 0x100, {5, 6}) + rec(0, 0, {4}) + kEnd, 0, 0x102,
              {{0, 4}, {0x100, 5}, {0x101, 6}}},
            {"base alone extends the length", base(1) + rec(0, 0, {1}) + base(2) + kEnd, 0x10000, 0x10000, {}},
            {"lower-case digits", ":020000040001f9\r\n:01000000ab54\r\n" + kEnd, 0x10000, 1, {{0x10000, 0xAB}}},
            {"non-digits after the colon are skipped", ": 020000040001F9\r\n:  01000000AB54\r\n" + kEnd, 0x10000, 1,
              {{0x10000, 0xAB}}},
            {"lines after the end record are not read", base(1) + rec(0, 0, {1}) + kEnd + "garbage\r\n", 0x10000, 1,
              {}},
            {"last byte below 4 MiB", base(0x3F) + rec(0, 0xFFFF, {9}) + kEnd, 0x3F0000, 0x10000,
              {{0x3FFFFF, 9}}},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = ops::readIntelHex(c.text);
        ASSERT_TRUE(image.has_value());
        ASSERT_TRUE(image->start.has_value());
        EXPECT_EQ(*image->start, c.start);
        EXPECT_EQ(image->length, c.length);
        // buffer is indexed by absolute address, so at() checks both the value and that the buffer
        // reaches that far.
        for (auto [at, value] : c.bytes) EXPECT_EQ(image->buffer.at(at), value) << std::hex << at;
    }
}

TEST(IntelHex, RejectsMalformedFiles) {
    std::string badSum = base(1) + rec(0, 0, {1, 2});
    // Flips the low bit of the character just before CR LF; this record's checksum FB becomes FC,
    // so the sum no longer comes to zero.
    badSum[badSum.size() - 3] ^= 1;  // last checksum digit
    // Each text must be refused as a whole: no image comes back even when the records before the
    // fault were good.
    const std::vector<std::pair<const char*, std::string>> cases = {
            {"empty file", ""},
            {"bad checksum", badSum + kEnd},
            {"odd number of digits", base(1) + ":0100000001FE0\r\n" + kEnd},
            {"truncated record", base(1) + ":0400000001FB\r\n" + kEnd},
            {"record longer than its count", base(1) + ":01000000010000FE\r\n" + kEnd},
            {"no type-4 record before data", rec(0, 0, {1}) + kEnd},
            {"base at 4 MiB", base(0x40) + kEnd},
            {"data past 4 MiB", base(0x3F) + rec(0, 0xFFFF, {1, 2}) + kEnd},
            {"no CR LF after the end record", base(1) + rec(0, 0, {1}) + ":00000001FF"},
            {"LF line ends", ":020000040001F9\n:0100000001FE\n:00000001FF\n"},
            {"no end record", base(1) + rec(0, 0, {1})},
            {"line shorter than 10 characters", base(1) + ":0000\r\n" + kEnd},
            {"line without a colon", base(1) + "0100000001FE\r\n" + kEnd},
            {"blank line", base(1) + "\r\n" + kEnd},
            {"colon and nothing hexadecimal", base(1) + ":xxxxxxxxxx\r\n" + kEnd},
            {"unknown record type", base(1) + rec(2, 0, {0x10, 0}) + kEnd},
            {"type-4 record with one byte", rec(4, 0, {1}) + kEnd},
            {"end record with nothing before", kEnd},
            {"base but no data", base(1) + kEnd},
            {"binary garbage", std::string("\x00\xFF:\x01\x02\r\n\r\n", 9)},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ops::readIntelHex(text).has_value());
    }
}

TEST(IntelHex, ReportsTheLineAtFault) {
    unsigned line = 0;
    EXPECT_FALSE(ops::readIntelHex(base(1) + rec(0, 0, {1}) + ":zz\r\n" + kEnd, &line));
    EXPECT_EQ(line, 3u);
}

// srec_cat writes type-4 records from address 0 on, and CR LF when asked;
// objcopy turns the same file into the reference bytes.
class IntelHexOracle : public ::testing::Test {
  protected:
    // Skips rather than fails when either tool is absent; command -v runs in the shell that
    // std::system starts.
    void SetUp() override {
        if (std::system("command -v srec_cat >/dev/null && command -v objcopy >/dev/null") != 0)
            GTEST_SKIP() << "srec_cat or objcopy missing (scripts/setup.sh installs srecord)";
        // The gtest random seed and std::rand both go into the folder name, to keep separate runs
        // from sharing one folder under the temp directory.
        m_dir = std::filesystem::temp_directory_path() /
                        ("zelom-hex-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                          std::to_string(std::rand()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        // m_dir is still empty when SetUp skipped before setting it, and then nothing is removed.
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }
    // Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
    static std::string slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::filesystem::path m_dir;
};

TEST_F(IntelHexOracle, LoadsWhatObjcopyLoads) {
    struct Chunk {
        unsigned address;
        unsigned size;
    };
    const std::vector<std::vector<Chunk>> layouts = {
            {{0x0, 300}},
            {{0x10000, 4096}},
            {{0x1FF80, 1000}},               // crosses a 64 KiB boundary
            {{0x3F0000, 0x10000}},           // ends exactly at 4 MiB
            {{0x12345, 77}, {0x250000, 513}},  // two pieces, gap between
    };
    // A fixed seed gives the same random contents on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    int n = 0;
    for (const auto& layout : layouts) {
        SCOPED_TRACE(n);
        std::string cmd = "srec_cat";
        std::vector<std::pair<unsigned, std::string>> pieces;
        for (const Chunk& c : layout) {
            std::string bytes(c.size, '\0');
            // Each 32-bit draw keeps only its low 8 bits.
            for (char& b : bytes) b = static_cast<char>(rng());
            const auto bin = m_dir / ("piece" + std::to_string(n) + "_" + std::to_string(pieces.size()) + ".bin");
            std::ofstream(bin, std::ios::binary) << bytes;
            char offset[32];
            std::snprintf(offset, sizeof offset, " -offset 0x%X", c.address);
            // Each piece is one binary input that srec_cat loads at its own address.
            cmd += " " + bin.string() + " -binary" + offset;
            pieces.push_back({c.address, bytes});
        }
        const auto hex = m_dir / ("image" + std::to_string(n) + ".hex");
        const auto ref = m_dir / ("image" + std::to_string(n) + ".ref");
        // CR LF is asked for because the reader refuses LF-only lines.
        cmd += " -o " + hex.string() + " -intel -line-termination=crlf";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        // objcopy's binary output begins at the lowest loaded address and fills gaps with 0xFF,
        // the same padding the reader uses.
        const std::string objcopy =
                "objcopy -I ihex -O binary --gap-fill 0xFF " + hex.string() + " " + ref.string();
        ASSERT_EQ(std::system(objcopy.c_str()), 0) << objcopy;

        const auto image = ops::readIntelHex(slurp(hex));
        ASSERT_TRUE(image.has_value());
        const std::string reference = slurp(ref);
        const unsigned lowest = layout.front().address;
        const unsigned start = *image->start;
        // The start is the lowest address rounded down to 64 KiB: 0x1FF80 gives 0x10000.
        EXPECT_EQ(start, lowest & 0xFFFF0000u);
        // For 0x1FF80 with 1000 bytes: 0xFF80 padding bytes, then the 1000 reference bytes.
        EXPECT_EQ(image->length, lowest - start + reference.size());
        // Padding between the start and the first byte, then objcopy's bytes.
        for (unsigned a = start; a < lowest; ++a) ASSERT_EQ(image->buffer[a], 0xFF);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(image->buffer.data()) + lowest, reference.size()),
                            reference);
        // The reference's own check: the pieces are where they were put.
        for (const auto& [address, bytes] : pieces)
            EXPECT_EQ(reference.compare(address - lowest, bytes.size(), bytes), 0);
        ++n;
    }
}

}  // namespace
