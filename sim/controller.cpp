/*
 * Builds a simulated controller's passport and file table replies from a ControllerProfile and
 * registers Device handlers that send them. The replies are built once at installation and
 * captured by value. For loader kinds 'e' and 'f', a shared Loader records the programmer upload.
 * The value-query handler reads it: before the upload it answers as the loader, then stays silent
 * for restartMs, then answers as kind 'g' with programmerVersion.
 */
#include "sim/controller.h"

#include <chrono>
#include <cstring>
#include <memory>

#include "link/frame.h"
#include "sim/device.h"
#include "sim/exchange.h"

namespace sim {

namespace {

constexpr std::uint16_t kCmdPassport = 2000;
constexpr std::uint16_t kReplyPassport = 1000;
constexpr std::uint16_t kCmdFileTable = 2001;
constexpr std::uint16_t kReplyFileTable = 1010;
constexpr std::uint16_t kUploadProgrammer = 1004;
constexpr std::uint16_t kNotSupported = 2112;

void putText(std::string& out, std::size_t at, const std::string& text, std::size_t width)
{
    // Writes at most width-1 bytes in place, so the field keeps at least one NUL from the
    // zero-filled reply and the string's length never changes: "ZL-000001" fills 9 of 51 bytes.
    const std::size_t n = std::min(text.size(), width - 1);
    out.replace(at, n, text, 0, n);
}

void putLe(std::string& out, std::size_t at, std::uint32_t value, int bytes)
{
    // Least significant byte first: 512 in 4 bytes becomes 00 02 00 00.
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// Loader state, shared by the handlers across connections.
struct Loader {
    bool programmerTaken = false;
    std::chrono::steady_clock::time_point answersFrom;
};

} // namespace

std::string passportBytes(const ControllerProfile& p)
{
    // Built at least 185 bytes long so every fixed offset fits, then cut or zero-padded to
    // passportLength; at 183 the 61-byte model field ends exactly at the end, and 185 adds two
    // zero bytes.
    std::string out(std::max<std::size_t>(p.passportLength, 185), '\0');
    for (std::size_t i = 0; i < 6; ++i)
        out[11 + i] = static_cast<char>(p.mac[i]);
    putText(out, 17, p.serial, 51);
    putText(out, 68, p.serialExtra, 51);
    if (p.passportLength == 122) {
        out[119] = static_cast<char>(p.address);
        out[120] = static_cast<char>(p.type);
        out[121] = static_cast<char>(p.peripheral);
    } else {
        putText(out, 122, p.modelText, 61);
    }
    out.resize(p.passportLength);
    return out;
}

std::string fileTableBytes(const ControllerProfile& p)
{
    const bool compact = p.table == ControllerProfile::Table::Compact;
    // Compact: eight 64-byte records from offset 84, 596 bytes in all; extended: records from 18,
    // and 18 + 16 × 64 = 1042 leaves room for 16 before the trailer.
    const std::size_t slotsAt = compact ? 84 : 18;
    const std::size_t slotCount = compact ? 8 : std::min<std::size_t>(p.slotCount, 16);
    std::string out(compact ? 84 + 8 * 64 : 1042 + p.trailerLength, '\0');
    std::memcpy(out.data(), "Kelvon", 6);
    putLe(out, 6, compact ? 512 : 1, 4);
    if (!compact) {
        out[16] = static_cast<char>(p.slotCount);
        // Byte 17 holds the trailer length plus one.
        out[17] = static_cast<char>(p.trailerLength + 1);
    }
    // The profile holds 11 slots, so at most 11 records are filled whatever slotCount says.
    for (std::size_t i = 0; i < slotCount && i < p.slots.size(); ++i) {
        const FlashSlot& s = p.slots[i];
        const std::size_t r = slotsAt + i * 64;
        out[r] = s.present ? 1 : 0;
        putLe(out, r + 2, s.length, 4);
        putLe(out, r + 6, s.crc, 2);
        putText(out, r + 8, s.version, 16);
        putText(out, r + 24, s.date, 40);
        if (s.protectedSlot)
            out[r + 46] = ':';
    }
    return out;
}

void installControllerHandlers(Device& device, const ControllerProfile& profile)
{
    const std::string passport = passportBytes(profile);
    device.onCommand(kCmdPassport, [passport](Exchange& ex, const lnk::Frame&) {
        ex.sendReply(kReplyPassport, passport);
    });
    // With Table::None no 2001 handler is registered.
    if (profile.table != ControllerProfile::Table::None) {
        const std::string table = fileTableBytes(profile);
        device.onCommand(kCmdFileTable, [table](Exchange& ex, const lnk::Frame&) {
            ex.sendReply(kReplyFileTable, table);
        });
    }

    const std::uint8_t letter = device.config().kindLetter;
    if (letter != 'e' && letter != 'f')
        return;
    // One Loader is shared by both handlers, so the upload's effect reaches the value query and
    // lasts across connections.
    auto loader = std::make_shared<Loader>();
    const unsigned restartMs = profile.restartMs;
    const std::uint32_t version = profile.programmerVersion;
    device.onUpload(kUploadProgrammer, [loader, restartMs](Exchange& ex, const lnk::Frame& header) {
        auto data = ex.receiveUpload(header, false);
        if (!data)
            return;
        // The upload is stored under its code together with header.extra.
        ex.device().storeUpload(header.code, {header.extra, std::move(*data)});
        // No status report: the device restarts into what it was sent.
        loader->programmerTaken = true;
        loader->answersFrom = std::chrono::steady_clock::now() + std::chrono::milliseconds(restartMs);
    });
    device.onCommand(lnk::kCmdQueryValue, [loader, version](Exchange& ex, const lnk::Frame& f) {
        const DeviceConfig& c = ex.device().config();
        // A non-zero value asks for one entry from the configured values; a missing entry is
        // answered with status 2112.
        if (f.value != 0) {
            const auto it = c.values.find(f.value);
            if (it == c.values.end())
                ex.reportStatus(kNotSupported, 0);
            else
                ex.sendFrame(lnk::kind::Value, it->second.first, it->second.second);
            return;
        }
        if (!loader->programmerTaken) {
            // The kind letter goes in the low byte and the coprocessor count in the high byte.
            ex.sendFrame(lnk::kind::Value, static_cast<std::uint16_t>(c.kindLetter | (c.coprocessors << 8)), c.version);
            return;
        }
        // Restarting into the programmer: nothing answers until it runs.
        if (std::chrono::steady_clock::now() < loader->answersFrom)
            return;
        // After the restart the device identifies as kind 'g' with the programmer's version.
        ex.sendFrame(lnk::kind::Value, static_cast<std::uint16_t>('g' | (c.coprocessors << 8)), version);
    });
}

} // namespace sim
