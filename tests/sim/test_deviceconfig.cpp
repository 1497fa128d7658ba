// The device file: what each key sets, and that a bad line is named with its number.

#include <gtest/gtest.h>

#include "sim/deviceconfig.h"

namespace {

// Parses with an empty base folder. On failure it records the error and returns a default config,
// so the expectations that follow still run.
sim::DeviceConfig parseOk(const std::string& text)
{
    std::string error;
    auto c = sim::DeviceConfig::parse(text, "", error);
    EXPECT_TRUE(c) << error;
    return c.value_or(sim::DeviceConfig{});
}

TEST(DeviceConfig, KeysSetTheModel)
{
    const auto c = parseOk(
        "# a coprocessor device\n"
        "ident.kind = g\n"
        "ident.coprocessors = 2\n"
        "ident.version = 1.2.3\n"
        "clock = 2024-05-01 12:34:56\n"
        "value.3 = 0x0102 7\n"
        "reply.2000 = F 1000 text:AB\\0\\x41 C\n"
        "reply.2001 = F 1010 hex:4B 65 6c\n"
        "reply.2002 = C 2112 5\n"
        "reply.2003 = P 2109\n"
        "command.2049 = 2100\n"
        "command.2046 = silent\n"
        "upload.1013 = refuse\n"
        "upload.1015 = 2105 9\n"
        "upload.default = 2104\n"
        "progress = 0\n"
        "block.serial = 64\n");
    EXPECT_EQ(c.kindLetter, 'g');
    EXPECT_EQ(c.coprocessors, 2);
    // The version string is stored the way identification encodes it: 1.2.3 becomes 10203.
    EXPECT_EQ(c.version, 10203u);
    ASSERT_TRUE(c.clock);
    EXPECT_EQ(c.clock->year, 2024);
    EXPECT_EQ(c.clock->second, 56);
    EXPECT_EQ(c.values.at(3), std::make_pair(std::uint16_t{0x0102}, std::uint32_t{7}));
    // Text escapes give 6 bytes with a NUL inside, so the check compares with an explicit length.
    EXPECT_EQ(c.replies.at(2000).data, std::string("AB\0A C", 6));
    EXPECT_EQ(c.replies.at(2000).code, 1000);
    EXPECT_EQ(c.replies.at(2001).data, "Kel");
    EXPECT_EQ(c.replies.at(2002).kind, 'C');
    EXPECT_EQ(c.replies.at(2002).value, 5u);
    EXPECT_EQ(c.replies.at(2003).kind, 'P');
    EXPECT_EQ(c.commands.at(2046).kind, sim::Completion::Silent);
    EXPECT_EQ(c.uploads.at(1013).kind, sim::Completion::Refuse);
    EXPECT_EQ(c.uploads.at(1015).code, 2105);
    EXPECT_EQ(c.uploads.at(1015).value, 9u);
    EXPECT_EQ(c.uploadDefault.code, 2104);
    EXPECT_EQ(c.progressSteps, 0u);
    EXPECT_EQ(c.serialBlock, 64u);
    // block.tcp was not given, so it keeps its value of 2048.
    EXPECT_EQ(c.tcpBlock, 2048u);
}

TEST(DeviceConfig, ClockNowAndLaterLinesWin)
{
    // Later lines replace earlier ones: "now" drops the fixed clock, and the completion for code 5
    // replaces its reply.
    const auto c = parseOk("clock = 2024-05-01 00:00:00\nclock = now\nreply.5 = S\ncommand.5 = 2100\n");
    EXPECT_FALSE(c.clock);
    // A code is either a canned reply or a completion, whichever came last.
    EXPECT_EQ(c.replies.count(5), 0u);
    EXPECT_EQ(c.commands.count(5), 1u);
}

TEST(DeviceConfig, BadLinesAreNamed)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Line numbers count from 1. The rows show the limits: 16 coprocessors, a version part of 300,
    // month 13 and year 1899 are all rejected. A value code of 70000 is a bad value, while a reply
    // code of 70000 makes the key unknown. "refuse" is accepted for uploads but not for commands,
    // and a block size of 0 is rejected.
    const Case cases[] = {
        {"ident.kind = g\nnonsense\n", "line 2: expected key = value"},
        {"colour = red\n", "line 1: unknown key"},
        {"ident.coprocessors = 16\n", "line 1: bad value for ident.coprocessors"},
        {"ident.version = 1.2.300\n", "line 1: bad value for ident.version"},
        {"clock = 2024-13-01 00:00:00\n", "line 1: bad value for clock"},
        {"clock = 1899-12-31 00:00:00\n", "line 1: bad value for clock"},
        {"value.1 = 70000 1\n", "line 1: bad value for value.1"},
        {"reply.70000 = S\n", "line 1: unknown key"},
        {"reply.1 = X 5\n", "line 1: reply must start with F, C, P or S"},
        {"reply.1 = F 1000 hex:ABC\n", "line 1: odd number of hex digits"},
        {"reply.1 = F 1000 text:\\q\n", "line 1: bad escape in text"},
        {"reply.1 = F 1000 file:/nonexistent/zelom\n", "line 1: cannot read /nonexistent/zelom"},
        {"reply.1 = F 1000 raw:xx\n", "line 1: data must be file:, hex: or text:"},
        {"command.1 = refuse\n", "line 1: bad value for command.1"},
        {"upload.1 = -5\n", "line 1: bad value for upload.1"},
        {"block.tcp = 0\n", "line 1: bad value for block.tcp"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(sim::DeviceConfig::parse(c.text, "", error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(DeviceConfig, FileDataIsRelativeToTheDeviceFile)
{
    // Both files go into the same folder, so the relative `file:` path can only resolve against
    // the device file's folder.
    const std::string dir = ::testing::TempDir();
    {
        std::FILE* f = std::fopen((dir + "/passport.bin").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite("\x01\x02\x00\x03", 1, 4, f);
        std::fclose(f);
        f = std::fopen((dir + "/device.txt").c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("reply.2000 = F 1000 file:passport.bin\n", f);
        std::fclose(f);
    }
    std::string error;
    const auto c = sim::DeviceConfig::load(dir + "/device.txt", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->replies.at(2000).data, std::string("\x01\x02\x00\x03", 4));

    // A failed load names the full path it could not read.
    EXPECT_FALSE(sim::DeviceConfig::load(dir + "/missing.txt", error));
    EXPECT_EQ(error, "cannot read " + dir + "/missing.txt");
}

} // namespace
