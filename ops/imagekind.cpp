/*
 * Holds the fixed table of seventeen image kinds and the lookups over it. Callers pass a kind id,
 * and imageKindIndex finds the table position by a linear scan. findImageKind, writeCodeOf and
 * deleteCodeOf all build on that position. imageKinds() exposes the table in this same order, so
 * per-kind slots kept elsewhere line up with the positions here.
 */
#include "ops/imagekind.h"

#include <array>

namespace ops {

namespace {

// kNone marks kinds without a file filter; the other three turn session::FileFilter enumerators
// into the int the filter field stores.
constexpr int kNone = -1;
constexpr int kFw = static_cast<int>(session::FileFilter::Firmware);
constexpr int kXml = static_cast<int>(session::FileFilter::Xml);
constexpr int kImg = static_cast<int>(session::FileFilter::Image);

// Each row gives id, name, write code, delete code, filter, match check and settable. A zero code
// means there is no such command, so SmallWriter has a firmware filter and is settable but has
// write code 0.
constexpr std::array<ImageKind, 17> kKinds{{
    {kCfgMain, "CfgMain", 1012, 2201, kXml, false, true},
    {kWriter, "Writer", 1013, 2202, kFw, true, true},
    {kDiagnostic, "Diagnostic", 1014, 2203, kFw, true, false},
    {kMain, "Main", 1015, 2204, kFw, true, true},
    {kWriterCoproc, "WriterCoproc", 1021, 2206, kFw, false, true},
    {kCoproc, "Coproc", 1022, 2207, kFw, false, true},
    {kImageDisk, "ImageDisk", 1016, 2205, kImg, false, true},
    {kWriterExt, "WriterExt", 1032, 0, kFw, false, true},
    {kDiagnosticExt, "DiagnosticExt", 0, 0, kNone, false, false},
    {kMainExt, "MainExt", 1034, 0, kFw, false, true},
    {kESeal, "ESeal", 0, 0, kNone, false, false},
    {kBoot, "Boot", 0, 0, kNone, false, false},
    {kExtBoot, "extBoot", 0, 0, kNone, false, false},
    {kTestMem, "testMem", 0, 0, kNone, false, false},
    {kExtWrite, "extWrite", 0, 0, kNone, false, false},
    {kSmallWriter, "SmallWriter", 0, 0, kFw, false, true},
    {kCalibration, "Calibration", 0, 0, kNone, false, true},
}};

} // namespace

std::span<const ImageKind> imageKinds()
{
    return kKinds;
}

int imageKindIndex(int id)
{
    // Ids are not contiguous (1..10, 20, 32, 100..102, 500, 501), so a position is not an id:
    // kBoot (32) sits at position 11.
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (kKinds[i].id == id)
            return static_cast<int>(i);
    return -1;
}

const ImageKind* findImageKind(int id)
{
    const int i = imageKindIndex(id);
    return i < 0 ? nullptr : &kKinds[static_cast<std::size_t>(i)];
}

// An unknown id and a kind whose write code is 0 both give 0, so callers cannot tell the two
// apart.
std::uint16_t writeCodeOf(int id)
{
    const ImageKind* kind = findImageKind(id);
    return kind ? kind->writeCode : 0;
}

std::uint16_t deleteCodeOf(int id)
{
    const ImageKind* kind = findImageKind(id);
    return kind ? kind->deleteCode : 0;
}

} // namespace ops
