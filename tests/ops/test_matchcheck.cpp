#include <gtest/gtest.h>

#include <string>

#include "ops/matchcheck.h"

namespace {

struct MatchCase {
    const char* what;
    std::string match;
    std::string file;
    bool passes;
};

TEST(MatchCheck, Cases)
{
    using namespace std::string_literals;
    const MatchCase cases[] = {
        // Without a prefix every file is accepted.
        {"no colon", "ABC X1", "anything", true},
        {"empty match", "", "", true},
        // The token after the prefix must occur in the accepted list.
        {"token listed", "ABC:X1 X2", "head ABC:X2,rest", true},
        {"token not listed", "ABC:X1 X2", "head ABC:X3", false},
        {"empty token", "ABC:X1 X2", "ABC:,rest", true},
        {"token ends at NUL", "ABC:X1 X2", "ABC:X1\0X9,"s, true},
        {"prefix missing", "ABC:X1", "AB:X1 ABD:X1", false},
        {"first occurrence counts", "ABC:X1", "ABC:Q9 ABC:X1", false},
        {"token at end of file", "ABC:X1", "xxABC:X1", true},
        // Overlong texts and tokens are refused even when they would match.
        {"token 31 chars", "P:" + std::string(31, 'a'), "P:" + std::string(31, 'a'), true},
        {"token 32 chars", "P:" + std::string(32, 'a'), "P:" + std::string(32, 'a'), false},
        {"text 256 chars", "P:x", "P:x," + std::string(254, 'b'), true},
        {"text 257 chars", "P:x", "P:x," + std::string(255, 'b'), false},
        // Raw bytes: the Cyrillic prefix is compared byte for byte.
        {"cp1251 bytes", "\xCC\xCA:A", "\xCC\xCA:A,", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ops::matchCheck(c.match, c.file), c.passes) << c.what;
}

} // namespace
