// Firmware writing and the unattended run against zelom-sim over TCP (and
// one write over a pseudo-terminal): what reaches the device's slots, with
// which code, block size and header word, and what the user is shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "link/crc16.h"
#include "ops/batchconnect.h"
#include "ops/firmwarewrite.h"
#include "ops/imagekind.h"
#include "sim/flash.h"
#include "sim/record.h"
#include "sim/server.h"
#include "tests/support/testsession.h"

namespace {

namespace fs = std::filesystem;

// An image that passes the match check of the simulated device
// ("ZELOM:ZELOM334i") and names its version.
std::string firmwareImage(std::size_t size, unsigned seed) {
    // The seed makes each image reproducible and different from the others. The tag overwrites
    // bytes in place at size/3, so the image keeps its exact size.
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(rng() & 0x7F);
    const std::string tag = std::string("ZELOM:334i,x") + '\0' + "ver=2.5." + std::to_string(seed) + " ";
    bytes.replace(size / 3, tag.size(), tag);
    return bytes;
}

// Each test gets a folder named after the pid and the test, a simulated controller that answers
// with the extended table layout, and a session with a wait limit of 1000.
class FirmwareE2E : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("zelom-fw-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_s.clock.setWaitLimit(1000);
        m_profile.table = sim::ControllerProfile::Table::Extended;
    }
    void TearDown() override {
        if (m_server) m_server->stop();
        fs::remove_all(m_dir);
    }

    // A test must change m_config, m_profile or m_flashOptions before calling this, because the
    // server and its handlers are built from them here. The session is then pointed at the
    // server's TCP port.
    void startDevice(sim::ServerOptions options = {}) {
        m_server = std::make_unique<sim::Server>(m_config, options);
        sim::installControllerHandlers(m_server->device(), m_profile);
        m_flash = sim::installFlashHandlers(m_server->device(), m_profile, m_flashOptions);
        std::string error;
        ASSERT_TRUE(m_server->start(error)) << error;
        m_s.m_transport = session::kTransportNetwork;
        m_s.m_address = "127.0.0.1:" + std::to_string(m_server->port());
    }
    // Errors, captions and the server record are cleared after identifying, so later checks see
    // only the operation under test.
    void connect() {
        ASSERT_TRUE(m_s.ConnectAndIdentify(false)) << ::testing::PrintToString(m_s.messageTexts());
        m_s.EndOperation(true, false);
        m_s.sink.errors.clear();
        m_s.sink.captions.clear();
        m_server->record().clear();
    }
    std::string file(const std::string& name, const std::string& bytes) {
        const fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // Lengths of the D blocks the device received, in order.
    std::vector<unsigned long> blockLengths() const {
        std::vector<unsigned long> out;
        for (const std::string& l : m_server->record().linesStartingWith("frame kind=D ")) {
            const auto at = l.find("value=");
            out.push_back(std::stoul(l.substr(at + 6)));
        }
        return out;
    }
    // Only C and F frames are kept. The text from character 11, just after "frame kind=", up to "
    // value=" is kept, for example "C code=2204".
    std::vector<std::string> commandsSent() const {
        std::vector<std::string> out;
        for (const std::string& l : m_server->record().linesStartingWith("frame kind="))
            if (l.compare(0, 12, "frame kind=C") == 0 || l.compare(0, 12, "frame kind=F") == 0)
                out.push_back(l.substr(11, l.find(" value=") - 11));
        return out;
    }

    fs::path m_dir;
    sim::DeviceConfig m_config;
    sim::ControllerProfile m_profile;
    sim::FlashOptions m_flashOptions;
    std::unique_ptr<sim::Server> m_server;
    std::shared_ptr<sim::FlashState> m_flash;
    testsupport::CTestSession m_s;
};

struct Recipe {
    const char* name;
    int kind;            // path set entry the recipe reads
    std::uint16_t code;  // write code
    int slot;
    // The write function under test. It reads its file from the path entry named by kind.
    bool (*run)(session::CMyBaseConnect&);
    const char* caption;
};

// The images grow by 100 bytes per recipe, from 5100 to 5600, so each length is distinct and the
// file-table check finds its own row.
TEST_F(FirmwareE2E, EachRecipeWritesTheFileIntoItsSlot) {
    const Recipe recipes[] = {
        {"programmer", ops::kWriter, 1013, 2, ops::writeProgrammer, "Прошивка программатора"},
        {"coprocessor programmer", ops::kWriterCoproc, 1021, 5, ops::writeCoprocessorProgrammer,
         "Прошивка программатора сопроцессора"},
        {"main program", ops::kMain, 1015, 4, ops::writeMainProgram, "Прошивка основной программы"},
        {"coprocessor program", ops::kCoproc, 1022, 6, ops::writeCoprocessorProgram,
         "Прошивка программы сопроцессора"},
        {"factory configuration", ops::kCfgMain, 1012, 1, ops::writeFactoryConfiguration,
         "Прошивка заводской конфигурации"},
        {"disk image", ops::kImageDisk, 1016, 7, ops::writeDiskImage, "Прошивка образа диска"},
    };
    startDevice();
    connect();
    unsigned seed = 1;
    for (const Recipe& r : recipes) {
        SCOPED_TRACE(r.name);
        const std::string image = firmwareImage(5000 + seed * 100, seed);
        m_s.currentPaths().assign(r.kind, file(std::string(r.name) + ".ldr", image));
        m_server->record().clear();
        m_s.sink.captions.clear();
        ASSERT_TRUE(r.run(m_s)) << ::testing::PrintToString(m_s.sink.errors);
        EXPECT_EQ(m_s.sink.captions.front(), r.caption);
        // One upload with the write code and header word 0, in TCP blocks.
        const auto uploads = m_server->record().linesStartingWith("upload ");
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].rfind("upload code=" + std::to_string(r.code) + " extra=0 length=" +
                                       std::to_string(image.size()) + " ",
                                   0),
                  0u)
            << uploads[0];
        const auto blocks = blockLengths();
        // A 5100-byte image needs (5100 + 2047) / 2048 = 3 blocks: 2048, 2048 and 1004. None of
        // the sizes is a multiple of 2048, so the last block equals size % 2048.
        ASSERT_EQ(blocks.size(), (image.size() + 2047) / 2048);
        EXPECT_EQ(blocks.front(), 2048u);
        EXPECT_EQ(blocks.back(), image.size() % 2048);
        // The slot took the bytes and the re-read file table shows them.
        const sim::FlashSlot slot = m_flash->slot(static_cast<unsigned>(r.slot));
        EXPECT_TRUE(slot.present);
        EXPECT_EQ(slot.length, image.size());
        EXPECT_EQ(slot.crc, lnk::crc16(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()));
        EXPECT_EQ(slot.version, "2.5." + std::to_string(seed));
        bool shown = false;
        // The file table is read again after the write, and the image length must appear in some
        // row.
        for (const session::FileRow& row : m_s.m_fileList) shown = shown || row.length == std::to_string(image.size());
        EXPECT_TRUE(shown);
        ++seed;
    }
    // The three recipes that open their own operation announce success.
    unsigned announced = 0;
    for (const auto& m : m_s.prompts.messages) announced += m.text == "Успешно выполнено";
    EXPECT_EQ(announced, 3u);
}

// writeMainProgram also sends the file at kMainExt under code 1034, converted from Intel HEX. Data
// at 0x10000 and 0x30010 gives an image of 0x30012 - 0x10000 = 0x20012 bytes, with the gap filled
// with 0xFF.
TEST_F(FirmwareE2E, ExtensionsFollowTheirImage) {
    startDevice();
    connect();
    const std::string main = firmwareImage(3000, 7);
    // Intel HEX with two pieces: start 0x10000, parameter 1, the gap 0xFF.
    const std::string hex =
        ":020000040001F9\r\n:0400000001020304F2\r\n:020000040003F7\r\n:02001000AABB89\r\n:00000001FF\r\n";
    m_s.currentPaths().assign(ops::kMain, file("main.ldr", main));
    m_s.currentPaths().assign(ops::kMainExt, file("main-ext.hex", hex));
    ASSERT_TRUE(ops::writeMainProgram(m_s)) << ::testing::PrintToString(m_s.sink.errors);
    EXPECT_NE(std::find(m_s.sink.captions.begin(), m_s.sink.captions.end(), "Прошивка дополнения основной программы"),
              m_s.sink.captions.end());
    m_server->stop();
    const auto* ext = m_server->device().upload(1034);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->extra, 1u);
    ASSERT_EQ(ext->data.size(), 0x20012u);
    EXPECT_EQ(ext->data.substr(0, 5), std::string("\x01\x02\x03\x04\xFF", 5));
    // 0x30010 - 0x10000 = 0x20010 is the offset of the last two data bytes.
    EXPECT_EQ(ext->data.substr(0x20010), "\xAA\xBB");
    // The extension lands in slot 10, the slot the extended file table shows as the program
    // extension.
    EXPECT_EQ(m_flash->slot(10).length, 0x20012u);
}

TEST_F(FirmwareE2E, MalformedHexSendsNothing) {
    startDevice();
    connect();
    // The data record's checksum is F3 here but F2 in the valid file above, so the conversion
    // fails.
    const std::string path = file("ext.hex", ":020000040001F9\r\n:0400000001020304F3\r\n:00000001FF\r\n");
    EXPECT_FALSE(ops::writeExtension(m_s, 1034, path));
    // Only ".ldr" in lower case is sent as it is; ".LDR" is read as Intel HEX.
    EXPECT_FALSE(ops::writeExtension(m_s, 1034, file("ext.LDR", firmwareImage(700, 2))));
    EXPECT_FALSE(ops::writeExtension(m_s, 1034, (m_dir / "missing.hex").string()));
    EXPECT_EQ(m_s.sink.errors, std::vector<std::string>(3, "Ошибка открытия HEX-файла!"));
    // None of the three failures sends an F frame.
    EXPECT_TRUE(m_server->record().linesStartingWith("frame kind=F").empty());
}

TEST_F(FirmwareE2E, DeclinedWriteIsDeletedDefragmentedAndWrittenOnce) {
    // Bit 4 makes slot 4, which holds the main program, decline its first write.
    m_flashOptions.decliningSlots = 1u << 4;
    startDevice();
    connect();
    const std::string image = firmwareImage(4096, 3);
    m_s.currentPaths().assign(ops::kMain, file("main.ldr", image));
    ASSERT_TRUE(ops::writeMainProgram(m_s)) << ::testing::PrintToString(m_s.sink.errors);
    EXPECT_TRUE(m_s.sink.errors.empty());
    // write (declined), delete, defragment, file table never read in between, write again
    std::vector<std::string> sent;
    // "C code=2010" frames are dropped so that only the recovery sequence is compared.
    for (const std::string& c : commandsSent())
        if (c != "C code=2010") sent.push_back(c);
    EXPECT_EQ(sent, (std::vector<std::string>{"F code=1015", "C code=2204", "C code=2050", "F code=1015",
                                              "C code=2001"}));
    EXPECT_EQ(m_s.sink.captions, (std::vector<std::string>{"Прошивка основной программы", "Удаление файла...",
                                                           "Дефрагментация FLASH", "Прошивка основной программы",
                                                           "Чтение таблицы файлов"}));
    EXPECT_EQ(m_flash->slot(4).length, image.size());
}

TEST_F(FirmwareE2E, OtherFailuresAreNotRetried) {
    // The upload ends with a status completion whose last value, 5, reappears as the sector in the
    // message. A plain write error is neither deleted nor retried.
    m_config.uploads[1015] = sim::Completion{sim::Completion::Status, 2104, 5};
    startDevice();
    connect();
    m_s.currentPaths().assign(ops::kMain, file("main.ldr", firmwareImage(1000, 4)));
    EXPECT_FALSE(ops::writeMainProgram(m_s));
    EXPECT_EQ(m_s.sink.errors, std::vector<std::string>{"Ошибка записи  FLASH! Сектор=5"});
    for (const std::string& c : commandsSent()) EXPECT_NE(c, "C code=2204");
    EXPECT_EQ(m_server->record().linesStartingWith("upload ").size(), 1u);
    EXPECT_FALSE(m_flash->slot(4).present);
}

TEST_F(FirmwareE2E, ForeignImageIsNotSentUnattended) {
    startDevice();
    connect();
    // The image carries the token 336, which the simulated device does not accept.
    const std::string path = file("other.ldr", std::string("ZELOM:336,") + std::string(600, 'x'));
    m_s.currentPaths().assign(ops::kMain, path);
    EXPECT_FALSE(ops::writeMainProgram(m_s));
    ASSERT_EQ(m_s.prompts.questions.size(), 1u);  // answered No: the script is empty
    EXPECT_TRUE(m_server->record().linesStartingWith("frame kind=F").empty());
}

TEST_F(FirmwareE2E, DisableHardwareSendsTheOverrideWord) {
    startDevice();
    connect();
    // With the hardware check off there is no question, and the upload carries 0x6B1D as its
    // header word.
    m_s.m_hardwareCheckOff = true;
    const std::string path = file("other.ldr", std::string("ZELOM:336,") + std::string(600, 'x'));
    ASSERT_TRUE(ops::writeDiagnostics(m_s, path));
    EXPECT_TRUE(m_s.prompts.questions.empty());
    m_server->stop();
    ASSERT_NE(m_server->device().upload(1014), nullptr);
    EXPECT_EQ(m_server->device().upload(1014)->extra, 0x6B1Du);
}

TEST_F(FirmwareE2E, ConfigurationIsSavedWithoutItsFinalNul) {
    m_flashOptions.configuration = "<zelom3><A/></zelom3>";
    startDevice();
    connect();
    const std::string out = (m_dir / "cfg.xml").string();
    // The scripted chooser returns this path for the save.
    m_s.prompts.files.push_back(out);
    ASSERT_TRUE(ops::readConfigurationBack(m_s));
    std::ifstream in(out, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, "<zelom3><A/></zelom3>");
    ASSERT_EQ(m_s.prompts.chooserFilters.size(), 1u);
    EXPECT_EQ(m_s.prompts.chooserFilters[0], session::FileFilter::Xml);

    // A device without a configuration answers without data: done, nothing to save.
    {
        // The flash state is shared with the server's thread, so it is changed under its mutex.
        std::lock_guard<std::mutex> lock(m_flash->mutex);
        m_flash->options.configuration.clear();
    }
    EXPECT_TRUE(ops::readConfigurationBack(m_s));
    // No data means no chooser is opened, so the filter count stays at one.
    EXPECT_EQ(m_s.prompts.chooserFilters.size(), 1u);
    {
        std::lock_guard<std::mutex> lock(m_flash->mutex);
        m_flash->options.configuration = "<zelom3/>";
    }

    // A folder that does not exist cannot take the file.
    m_s.prompts.files.push_back((m_dir / "missing" / "cfg.xml").string());
    EXPECT_FALSE(ops::readConfigurationBack(m_s));
    EXPECT_EQ(m_s.messageTexts().back(), "Ошибка открытия файла!");
}

// Over the pseudo-terminal blocks are 512 bytes, so 1300 bytes go as 512 + 512 + 276.
TEST_F(FirmwareE2E, SerialWriteUsesSmallBlocks) {
    sim::ServerOptions options;
    options.tcp = false;
    options.pty = true;
    startDevice(options);
    m_s.m_transport = session::kTransportSerial;
    m_s.m_serialPort = m_server->ptyPath();
    m_s.m_serialSpeed = 115200;
    connect();
    const std::string image = firmwareImage(1300, 9);
    ASSERT_TRUE(ops::writeDiagnostics(m_s, file("diag.ldr", image))) << ::testing::PrintToString(m_s.sink.errors);
    EXPECT_EQ(blockLengths(), (std::vector<unsigned long>{512, 512, 276}));
    EXPECT_EQ(m_flash->slot(3).length, 1300u);
}

// --- the unattended run ---

class BatchE2E : public FirmwareE2E {
protected:
    // The arguments are parsed as the start-up would parse them, and the batch is then run while
    // the index of each task is recorded as it starts.
    ops::BatchOutcome run(const std::vector<std::string>& args) {
        ops::BatchSettings settings;
        std::vector<ops::BatchTask> tasks;
        ops::CommandLineError error;
        EXPECT_TRUE(ops::parseCommandLine(args, settings, tasks, error)) << error.argument;
        return ops::runBatch(m_s, settings, tasks, [this](int i) { m_started.push_back(i); });
    }
    std::string address() const { return "-a127.0.0.1:" + std::to_string(m_server->port()); }
    std::vector<int> m_started;
};

TEST_F(BatchE2E, RunsTasksInOrderAndRestartsWithoutWaiting) {
    startDevice();
    const std::string main = file("main.ldr", firmwareImage(3000, 5));
    // The tasks run in order. -restart is sent without waiting for an answer, and -exit closes the
    // panel once and leaves the session disconnected.
    const auto outcome = run({address(), "-em", "-wm" + main, "-defrag", "-restart", "-exit"});
    EXPECT_EQ(outcome.result, ops::BatchOutcome::Completed) << ::testing::PrintToString(m_s.sink.errors);
    EXPECT_EQ(m_s.count("OnClosePanel"), 1u);
    EXPECT_FALSE(m_s.m_connected);
    // The simulator serves one connection after another: once it answers a new
    // one it has taken everything the batch sent, the unanswered restart too.
    ASSERT_TRUE(m_s.OpenLink(false));
    std::uint16_t word = 0;
    std::uint32_t dword = 0;
    ASSERT_TRUE(m_s.send().QueryValue(0, word, dword));
    m_s.CloseLink();
    std::vector<std::string> sent;
    for (const std::string& c : commandsSent())
        if (c == "C code=2204" || c == "F code=1015" || c == "C code=2050" || c == "C code=2041") sent.push_back(c);
    EXPECT_EQ(sent, (std::vector<std::string>{"C code=2204", "F code=1015", "C code=2050", "C code=2041"}));
    m_server->stop();
    EXPECT_EQ(m_flash->restarts, 1u);
    EXPECT_EQ(m_flash->defragmentations, 1u);
}

TEST_F(BatchE2E, StopsAtTheFirstFailingTask) {
    // Erase code 2204 fails with a status whose last value, 0x8005, is reported as sector 5.
    m_config.commands[2204] = sim::Completion{sim::Completion::Status, 2103, 0x8005};
    startDevice();
    const std::string main = file("main.ldr", firmwareImage(3000, 6));
    // "-ed" is task 0 and succeeds. "-em" is task 1 and fails, so the write and the restart are
    // never sent.
    const auto outcome = run({address(), "-ed", "-em", "-wm" + main, "-restart", "-exit"});
    EXPECT_EQ(outcome.result, ops::BatchOutcome::TaskFailed);
    EXPECT_EQ(outcome.failedTask, 1);
    EXPECT_EQ(m_started, (std::vector<int>{0, 1}));
    EXPECT_EQ(m_s.sink.errors, std::vector<std::string>{"Ошибка стирания  сопроцессора! Сектор=5"});
    for (const std::string& c : commandsSent()) {
        EXPECT_NE(c, "F code=1015");
        EXPECT_NE(c, "C code=2041");
    }
    // After a failure the panel stays open even though -exit was given.
    EXPECT_EQ(m_s.count("OnClosePanel"), 0u);
    EXPECT_FALSE(m_s.m_connected);
}

// Unlike the interactive write, a declined write in a batch is reported as declined, logs no error
// and starts no delete-and-retry.
TEST_F(BatchE2E, DeclinedBatchWriteIsNotRetried) {
    m_flashOptions.decliningSlots = 1u << 4;
    startDevice();
    const auto outcome = run({address(), "-wm" + file("main.ldr", firmwareImage(3000, 8))});
    EXPECT_EQ(outcome.result, ops::BatchOutcome::TaskFailed);
    EXPECT_TRUE(outcome.declined);
    EXPECT_TRUE(m_s.sink.errors.empty());
    for (const std::string& c : commandsSent()) EXPECT_NE(c, "C code=2204");
}

TEST_F(BatchE2E, RetriesTheConnectionWithACountedDownPause) {
    startDevice();
    const std::string dead = "-a127.0.0.1:" + std::to_string(m_server->port());
    m_server->stop();  // nothing listens there any more
    // With the default 3 attempts there are two pauses of 2 s between them. At ten steps of 100
    // per second that is 2 * 20 = 40 pause steps.
    const auto outcome = run({dead, "-cp2", "-em"});
    EXPECT_EQ(outcome.result, ops::BatchOutcome::NoConnection);
    EXPECT_EQ(outcome.attempts, 3u);
    EXPECT_EQ(m_s.messageTexts().back(), "Невозможно подключиться!");
    // Two pauses of 2 s, ten steps a second, counting down 2, 1.
    EXPECT_EQ(m_s.clock.pauseCount(100), 40u);
    std::vector<std::string> pauses;
    for (const std::string& c : m_s.sink.captions)
        if (c.rfind("Повтор", 0) == 0 && (pauses.empty() || pauses.back() != c)) pauses.push_back(c);
    EXPECT_EQ(pauses, (std::vector<std::string>{"Повтор, пауза. 2 сек", "Повтор, пауза. 1 сек",
                                                "Повтор, пауза. 2 сек", "Повтор, пауза. 1 сек"}));
}

TEST_F(BatchE2E, NoAttemptsNeverConnect) {
    startDevice();
    // With zero attempts no frame is ever sent, and the only message is the connection failure.
    const auto outcome = run({address(), "-cr0", "-em"});
    EXPECT_EQ(outcome.result, ops::BatchOutcome::NoConnection);
    EXPECT_EQ(outcome.attempts, 0u);
    EXPECT_TRUE(m_server->record().linesStartingWith("frame ").empty());
    EXPECT_EQ(m_s.messageTexts(), std::vector<std::string>{"Невозможно подключиться!"});
}

TEST_F(BatchE2E, CancelDuringThePauseEndsTheRun) {
    startDevice();
    const std::string dead = "-a127.0.0.1:" + std::to_string(m_server->port());
    m_server->stop();
    // The sink reports a cancel while the run is retrying, so the run ends as Cancelled and not as
    // NoConnection.
    m_s.sink.cancelAfter(5);
    const auto outcome = run({dead, "-cr5", "-em"});
    EXPECT_EQ(outcome.result, ops::BatchOutcome::Cancelled);
    EXPECT_EQ(m_s.messageTexts().back(), "Выполнение прервано!");
}

}  // namespace
