/*
 * Builds the firmware-writing operations out of session calls. writeImage sends a file through
 * SendFileAndWait and re-reads the file table; writeExtension does the same for Intel HEX files.
 * writeKindWithRetry retries a declined write after deleteDeclinedSlot has deleted the slot and
 * defragmented. The per-kind recipes chain these steps under captions, and those built on
 * writeInOwnOperation wrap the work in BeginOperation and EndOperation. readConfigurationBack
 * fetches the device configuration and saves it to a file the user picks.
 */
#include "ops/firmwarewrite.h"

#include <unistd.h>

#include <cstdio>
#include <optional>

#include "link/fwsend_win.h"
#include "ops/filesender.h"
#include "ops/filetable.h"
#include "ops/imagekind.h"
#include "ops/intelheximage.h"
#include "session/mybaseconnect.h"

namespace ops {

namespace {

constexpr const char kWriteStatus[] = "Запись во FLASH";
constexpr const char kOverrideMatchText[] = "~~~~~";

// Pause, then the command frame; the completion wait follows at the caller.
bool sendCommand(session::CMyBaseConnect& s, std::uint16_t command) {
    // Every delete, defragment and calibration-lock command goes through here, so each one gets
    // the same 10 ms pause first.
    s.timing().pause(10);
    return s.send().Command(command, 0);
}

void caption(session::CMyBaseConnect& s, const std::string& text) { s.progress().setCaption(text); }

// The write step's epilogue: the device needs a moment before the new table.
bool rereadFileTable(session::CMyBaseConnect& s) {
    s.timing().pause(500);
    return ReadFileTable(s);
}

// The recipes that open and close their own operation announce success.
bool writeInOwnOperation(session::CMyBaseConnect& s, const char* captionText, std::uint16_t writeCode, int kindId,
                         std::uint16_t deleteCode) {
    s.BeginOperation();
    const bool ok = writeKindWithRetry(s, captionText, writeCode, s.GetPath(kindId), deleteCode);
    // The operation closes with the retry's result, whether the write succeeded on the first or
    // the second attempt.
    s.EndOperation(ok, true);
    return ok;
}

}  // namespace

std::string programFolder() {
    char buffer[4096];
    // readlink writes no terminating NUL, so the string is built from the returned length n, with
    // one byte of the buffer kept spare.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "/";
    std::string path(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "/";
    // The trailing slash is kept, e.g. /opt/tool/bin/prog gives /opt/tool/bin/, so a relative name
    // can be appended directly.
    return path.substr(0, slash + 1);
}

std::string resolveImagePath(const std::string& path) {
    // An empty path is returned unchanged rather than turned into the program folder.
    if (path.empty() || path[0] == '/') return path;
    return programFolder() + path;
}

bool ensurePath(session::CMyBaseConnect& s, int kindId, session::FileFilter filter) {
    if (!s.GetPath(kindId).empty()) return true;
    const std::string chosen = s.prompt().chooseFile("", filter, false);
    // An empty choice means the user cancelled; a chosen file is stored with SetPath so later
    // steps read it through GetPath.
    if (chosen.empty()) return false;
    s.SetPath(kindId, chosen);
    return true;
}

bool writeImage(session::CMyBaseConnect& s, std::uint16_t writeCode, const std::string& path) {
    std::optional<std::string_view> match;
    // The hardware-check switch takes precedence over the device's match text; otherwise only the
    // programmer, diagnostic and main kinds are checked, and only when the device supplied a text.
    if (s.m_hardwareCheckOff) {
        match = kOverrideMatchText;
    } else if ((writeCode == writeCodeOf(kWriter) || writeCode == writeCodeOf(kDiagnostic) ||
                writeCode == writeCodeOf(kMain)) &&
               !s.m_matchText.empty()) {
        match = s.m_matchText;
    }
    if (!SendFileAndWait(s, writeCode, resolveImagePath(path), match, kWriteStatus)) return false;
    return rereadFileTable(s);
}

bool writeExtension(session::CMyBaseConnect& s, std::uint16_t writeCode, const std::string& path) {
    const std::size_t dot = path.rfind('.');
    // The suffix must match exactly: "x.ldr" is sent as a plain image, while "x.LDR" takes the HEX
    // route.
    if (dot != std::string::npos && path.compare(dot, std::string::npos, ".ldr") == 0)
        return writeImage(s, writeCode, path);

    std::optional<IntelHexImage> image;
    if (const auto text = readWholeFile(resolveImagePath(path))) image = readIntelHex(*text);
    if (!image) {
        s.progress().reportError("Ошибка открытия HEX-файла!");
        return false;
    }
    s.progress().setStatus("Передача файла");
    const std::uint32_t start = *image->start;
    // The header parameter carries the upper 16 bits of the HEX start address, e.g. 0x00120400
    // gives 0x0012.
    if (!s.send().SendData(writeCode, image->data(), image->length, static_cast<std::uint16_t>(start >> 16)))
        return false;
    if (!s.send().WaitCompletion(kWriteStatus, writeCode)) return false;
    return rereadFileTable(s);
}

bool writeKindWithRetry(session::CMyBaseConnect& s, const std::string& captionText, std::uint16_t writeCode,
                        const std::string& path, std::uint16_t deleteCode) {
    caption(s, captionText);
    if (writeImage(s, writeCode, path)) return true;
    // Only a write the device declined leads to delete and retry; any other failure returns false
    // here, because deleteDeclinedSlot refuses at once.
    if (!deleteDeclinedSlot(s, deleteCode)) return false;
    // The caption is set again because delete and defragment replaced it.
    caption(s, captionText);
    return writeImage(s, writeCode, path);
}

bool deleteDeclinedSlot(session::CMyBaseConnect& s, std::uint16_t deleteCode) {
    if (!s.send().declined()) return false;
    caption(s, "Удаление файла...");
    if (!sendCommand(s, deleteCode)) return false;
    if (!s.send().WaitCompletion(nullptr, deleteCode)) return false;
    return defragment(s);
}

bool defragment(session::CMyBaseConnect& s) {
    caption(s, "Дефрагментация FLASH");
    if (!sendCommand(s, code::kDefragment)) return false;
    return s.send().WaitCompletion(nullptr, code::kDefragment);
}

bool lockCalibration(session::CMyBaseConnect& s) {
    caption(s, "Блокировка калибровки в EEPROM");
    if (!sendCommand(s, code::kLockCalibration)) return false;
    return s.send().WaitCompletion("", code::kLockCalibration);
}

bool writeProgrammer(session::CMyBaseConnect& s) {
    caption(s, "Прошивка программатора");
    // The programmer's extension is optional: with no extension path the recipe ends successfully
    // after the main image.
    if (!writeImage(s, writeCodeOf(kWriter), s.GetPath(kWriter))) return false;
    const std::string ext = s.GetPath(kWriterExt);
    if (ext.empty()) return true;
    caption(s, "Прошивка дополнения программатора");
    return writeExtension(s, writeCodeOf(kWriterExt), ext);
}

bool writeCoprocessorProgrammer(session::CMyBaseConnect& s) {
    caption(s, "Прошивка программатора сопроцессора");
    return writeImage(s, writeCodeOf(kWriterCoproc), s.GetPath(kWriterCoproc));
}

bool writeMainProgram(session::CMyBaseConnect& s) {
    // Unlike the programmer, the main program is retried after a declined write, and its extension
    // is written only once the retry step has succeeded.
    if (!writeKindWithRetry(s, "Прошивка основной программы", writeCodeOf(kMain), s.GetPath(kMain),
                            deleteCodeOf(kMain)))
        return false;
    const std::string ext = s.GetPath(kMainExt);
    if (ext.empty()) return true;
    caption(s, "Прошивка дополнения основной программы");
    return writeExtension(s, writeCodeOf(kMainExt), ext);
}

bool writeDiagnostics(session::CMyBaseConnect& s, const std::string& path) {
    caption(s, "Прошивка диагностики");
    return writeImage(s, writeCodeOf(kDiagnostic), path);
}

bool writeCoprocessorProgram(session::CMyBaseConnect& s) {
    return writeInOwnOperation(s, "Прошивка программы сопроцессора", writeCodeOf(kCoproc), kCoproc, deleteCodeOf(kCoproc));
}

bool writeFactoryConfiguration(session::CMyBaseConnect& s) {
    // With no file set, the user is asked to pick one; a cancel returns false before any operation
    // opens.
    if (!ensurePath(s, kCfgMain, session::FileFilter::Xml)) return false;
    return writeInOwnOperation(s, "Прошивка заводской конфигурации", writeCodeOf(kCfgMain), kCfgMain,
                               deleteCodeOf(kCfgMain));
}

bool writeDiskImage(session::CMyBaseConnect& s) {
    if (!ensurePath(s, kImageDisk, session::FileFilter::Image)) return false;
    return writeInOwnOperation(s, "Прошивка образа диска", writeCodeOf(kImageDisk), kImageDisk,
                               deleteCodeOf(kImageDisk));
}

bool readConfigurationBack(session::CMyBaseConnect& s) {
    s.BeginOperation();
    caption(s, "Чтение настроек программы");
    std::int64_t size = -1;
    const auto data = s.send().RequestData(code::kReadConfiguration, 0, code::kConfigurationReply, size);
    if (!data || size <= 0) {
        // A reply without data is an empty configuration, not a failure.
        const bool ok = !data && size >= 0;
        s.EndOperation(ok, false);
        return ok;
    }
    // The operation closes before the file chooser opens, so the device part counts as finished
    // even if saving fails later.
    s.EndOperation(true, false);
    const std::string path = s.prompt().chooseFile("", session::FileFilter::Xml, true);
    // Cancelling the save still returns true, because the read itself succeeded.
    if (path.empty()) return true;
    std::size_t length = static_cast<std::size_t>(size);
    // size > 0 here, so length is at least 1; one trailing NUL is dropped, e.g. 120 bytes ending
    // in 0 are written as 119.
    if (data[length - 1] == 0) --length;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool written = f != nullptr;
    if (f) {
        written = std::fwrite(data.get(), 1, length, f) == length;
        // fclose's result counts too, since buffered bytes may only fail to reach the file when
        // they are flushed.
        written = (std::fclose(f) == 0) && written;
    }
    if (!written) {
        s.prompt().messageBox("Ошибка открытия файла!", session::Icon::Error);
        return false;
    }
    return true;
}

}  // namespace ops
