// Send file against zelom-sim: what reaches the device, and what the user is
// asked and told on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ops/filesender.h"
#include "ops/imagekind.h"
#include "tests/support/simdevice.h"

namespace {

namespace fs = std::filesystem;
using session::Icon;
using testsupport::CTestSession;

// Every send in this file uses this write code, and the simulator records the upload under it.
constexpr std::uint16_t kWriteMain = 1015;
// The mismatch text is used both in the question and in the logged error.
const char* const kMismatch = "\r\n\r\nПрошивка не соответствует этому устройству!";

class SendFile : public ::testing::Test {
protected:
    // Each test gets a fresh file and an open link to a simulated device that has already started.
    void SetUp() override
    {
        m_file = (fs::temp_directory_path() / ("zelom-send-" + std::to_string(::getpid()) + ".ldr")).string();
        // The explicit length of 19 keeps the embedded NULs, so the header carries the token
        // "ZELOM:Z2," after its first NUL. The 5000 filler bytes follow it.
        std::ofstream(m_file, std::ios::binary) << std::string("head\0ZELOM:Z2,rest\0", 19) << std::string(5000, 'x');
        ASSERT_TRUE(m_device.started()) << m_device.error();
        ASSERT_TRUE(s.OpenLink(true));
    }
    void TearDown() override { fs::remove(m_file); }

    // The upload the device took under the code, after the simulator stopped.
    const sim::Device::Upload* received(std::uint16_t code)
    {
        // The link is closed and the simulator stopped before the upload is read, so nothing is
        // still arriving.
        s.CloseLink();
        m_device.stop();
        return m_device.server().device().upload(code);
    }

    CTestSession s;
    testsupport::SimDevice m_device{s, testsupport::typicalDevice()};
    std::string m_file;
};

// The match text decides the header word and whether the user is asked. No text, a text without a
// colon, or a token list that contains the file's Z2 all send 0 without a question. "~~~~~" sends
// kOverrideCode without asking, and a mismatch confirmed with Yes sends kOverrideCode after one
// question.
TEST_F(SendFile, HeaderParameterByMatchText)
{
    struct Case {
        const char* what;
        std::optional<std::string_view> match;
        std::vector<bool> answers;
        std::uint16_t extra;
        unsigned questions;
    };
    const Case cases[] = {
        {"no match text", std::nullopt, {}, 0, 0},
        {"match text without a colon", "ZELOM Z1", {}, 0, 0},
        {"token accepted", "ZELOM:Z1 Z2", {}, 0, 0},
        {"hardware check off", "~~~~~", {}, ops::kOverrideCode, 0},
        {"mismatch written anyway", "ZELOM:Z1 Z3", {true}, ops::kOverrideCode, 1},
    };
    for (const auto& c : cases) {
        // Each case gets its own session and simulator, so uploads and prompt scripts do not carry
        // over between cases.
        CTestSession one;
        testsupport::SimDevice device(one, testsupport::typicalDevice());
        ASSERT_TRUE(one.OpenLink(true)) << c.what;
        one.prompts.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_TRUE(ops::SendFile(one, kWriteMain, m_file, c.match)) << c.what;
        one.CloseLink();
        device.stop();
        const auto* up = device.server().device().upload(kWriteMain);
        ASSERT_NE(up, nullptr) << c.what;
        EXPECT_EQ(up->extra, c.extra) << c.what;
        // Every case uploads the whole file: 19 header bytes plus 5000 filler bytes.
        EXPECT_EQ(up->data.size(), 19u + 5000u) << c.what;
        EXPECT_EQ(one.prompts.questions.size(), c.questions) << c.what;
        EXPECT_TRUE(one.sink.errors.empty()) << c.what;
    }
}

TEST_F(SendFile, MismatchRefusedByTheUser)
{
    // The scripted No refuses the write. The question joins the path, the mismatch text and a
    // closing question, and No is the default. The mismatch is also logged as an error, and
    // nothing is uploaded.
    s.prompts.answers = {false};
    EXPECT_FALSE(ops::SendFile(s, kWriteMain, m_file, std::string_view("OTHER:Z2")));
    ASSERT_EQ(s.prompts.questions.size(), 1u);
    EXPECT_EQ(s.prompts.questions[0], m_file + kMismatch + "\r\nВсе равно прошить?");
    EXPECT_FALSE(s.prompts.questionDefaults[0]); // No is preselected
    EXPECT_EQ(s.sink.errors, std::vector<std::string>{m_file + kMismatch});
    EXPECT_EQ(received(kWriteMain), nullptr);
}

TEST_F(SendFile, MissingFiles)
{
    const std::string missing = "/nonexistent/прошивка.ldr";
    const std::string folder = fs::temp_directory_path().string();
    // An empty path gives the bare message. A missing file or a directory gives the message
    // followed by the path.
    EXPECT_FALSE(ops::SendFile(s, kWriteMain, "", std::nullopt));
    EXPECT_FALSE(ops::SendFile(s, kWriteMain, missing, std::nullopt));
    EXPECT_FALSE(ops::SendFile(s, kWriteMain, folder, std::nullopt));
    const std::vector<std::string> errors = {"Нет файла!", "Нет файла " + missing, "Нет файла " + folder};
    EXPECT_EQ(s.sink.errors, errors);
    EXPECT_EQ(received(kWriteMain), nullptr);
}

TEST_F(SendFile, AndWaitForTheDevice)
{
    // The status line shows the transfer first and later shows the caption passed in here while
    // the device works.
    EXPECT_TRUE(ops::SendFileAndWait(s, kWriteMain, m_file, std::nullopt, "Запись во FLASH"));
    ASSERT_FALSE(s.sink.statuses.empty());
    EXPECT_EQ(s.sink.statuses.front(), "Передача файла");
    EXPECT_NE(std::find(s.sink.statuses.begin(), s.sink.statuses.end(), "Запись во FLASH"), s.sink.statuses.end());
    const auto* up = received(kWriteMain);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->data.substr(0, 4), "head");
}

} // namespace
