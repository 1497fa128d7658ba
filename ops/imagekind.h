// Firmware image kinds: the ids that index path sets and FLASH slots, the
// element names of the settings file, and the device codes that write and
// delete each kind.
#pragma once

#include <cstdint>
#include <span>

#include "session/prompt.h"

namespace ops {

enum ImageKindId : int {
    kCfgMain = 1,
    kWriter = 2,
    kDiagnostic = 3,
    kMain = 4,
    kWriterCoproc = 5,
    kCoproc = 6,
    kImageDisk = 7,
    kWriterExt = 8,
    kDiagnosticExt = 9,
    kMainExt = 10,
    kESeal = 20,
    kBoot = 32,
    kExtBoot = 100,
    kTestMem = 101,
    kExtWrite = 102,
    kSmallWriter = 500,
    kCalibration = 501,
};

// Header parameter of an image write that makes the device accept an image
// whose match check failed.
inline constexpr std::uint16_t kOverrideCode = 0x6B1D;

struct ImageKind {
    int id;
    const char* name;         // element name in the settings file
    std::uint16_t writeCode;  // 0: the programmer never writes this kind
    std::uint16_t deleteCode; // 0: no delete command
    int filter;               // session::FileFilter value, -1 when none
    bool matchCheck;          // the file must carry the device's match text
    bool settable;            // the user may choose its file during a run
};

// All seventeen kinds in table order; a path set holds one text per entry.
std::span<const ImageKind> imageKinds();

// Position of the id in imageKinds(), or -1.
int imageKindIndex(int id);

// The kind with that id, or nullptr.
const ImageKind* findImageKind(int id);

// The device codes that write and delete the kind; 0 for an unknown id.
std::uint16_t writeCodeOf(int id);
std::uint16_t deleteCodeOf(int id);

} // namespace ops
