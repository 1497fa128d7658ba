// Writing firmware images into the device's FLASH slots: the write steps, the
// retry after a declined write, delete and defragment, the per-kind recipes,
// and reading the device's configuration back. Every operation shows its
// own errors through the progress sink or the prompt and returns success.
#pragma once

#include <cstdint>
#include <string>

#include "session/prompt.h"

namespace session { class CMyBaseConnect; }

namespace ops {

// Commands of firmware writing; the write and delete codes of each kind are in imagekind.h.
namespace code {
constexpr std::uint16_t kReadConfiguration = 2007;
constexpr std::uint16_t kConfigurationReply = 1012;
constexpr std::uint16_t kLockCalibration = 2049;
constexpr std::uint16_t kDefragment = 2050;
}  // namespace code

// The folder of the running program (from /proc/self/exe), "/" when it
// cannot be found. Relative image paths are taken inside it.
std::string programFolder();
// An absolute path stays; a relative one is put inside programFolder().
std::string resolveImagePath(const std::string& path);

// Makes sure the kind has a file, asking with the file chooser if not; a
// cancel fails silently.
bool ensurePath(session::CMyBaseConnect& s, int kindId, session::FileFilter filter);

// Sends the file with the write code and waits for the device to write it
// (with the device's match text for 1013-1015, or the override text when
// hardware checks are off); on success re-reads the file table.
bool writeImage(session::CMyBaseConnect& s, std::uint16_t writeCode, const std::string& path);

// An ".ldr" file goes as writeImage; anything else is read as Intel HEX and
// sent from its start address. An unreadable or malformed HEX file shows
// "Ошибка открытия HEX-файла!" and sends nothing.
bool writeExtension(session::CMyBaseConnect& s, std::uint16_t writeCode, const std::string& path);

// Caption, writeImage; after a write the device declined with 2105 only:
// delete the slot, defragment and write once more.
bool writeKindWithRetry(session::CMyBaseConnect& s, const std::string& caption, std::uint16_t writeCode,
                        const std::string& path, std::uint16_t deleteCode);

// Deletes the slot, then defragments; only right after a 2105 decline,
// otherwise fails at once without a message.
bool deleteDeclinedSlot(session::CMyBaseConnect& s, std::uint16_t deleteCode);
bool defragment(session::CMyBaseConnect& s);

// Command 2049 with caption "Блокировка калибровки в EEPROM", sent before
// the main program is written from the panel; the result is only advisory.
bool lockCalibration(session::CMyBaseConnect& s);

// Per-kind recipes. The first three and writeDiagnostics run inside an
// operation the caller opened; the last three open and close their own
// (announcing success).
bool writeProgrammer(session::CMyBaseConnect& s);
bool writeCoprocessorProgrammer(session::CMyBaseConnect& s);
bool writeMainProgram(session::CMyBaseConnect& s);
bool writeDiagnostics(session::CMyBaseConnect& s, const std::string& path);
bool writeCoprocessorProgram(session::CMyBaseConnect& s);
bool writeFactoryConfiguration(session::CMyBaseConnect& s);
bool writeDiskImage(session::CMyBaseConnect& s);

// Reads the device's configuration (command 2007, reply 1012) and saves it
// to the XML file the user chooses, without a final NUL byte.
bool readConfigurationBack(session::CMyBaseConnect& s);

}  // namespace ops
