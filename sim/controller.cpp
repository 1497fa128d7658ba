#include "sim/controller.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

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
    const std::size_t n = std::min(text.size(), width - 1);
    out.replace(at, n, text, 0, n);
}

void putLe(std::string& out, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// Loader state, shared by the handlers across connections.
struct Loader {
    bool programmerTaken = false;
    std::chrono::steady_clock::time_point answersFrom;
};

bool toNumber(const std::string& text, std::uint64_t max, std::uint64_t& out)
{
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || v > max)
        return false;
    out = v;
    return true;
}

template <typename T>
bool toNumber(const std::string& text, T& out)
{
    std::uint64_t v = 0;
    if (!toNumber(text, static_cast<T>(~T{}), v))
        return false;
    out = static_cast<T>(v);
    return true;
}

bool toMac(const std::string& text, std::array<std::uint8_t, 6>& out)
{
    unsigned b[6];
    char tail = 0;
    if (std::sscanf(text.c_str(), "%x-%x-%x-%x-%x-%x%c", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &tail) != 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        if (b[i] > 0xFF)
            return false;
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b[i]);
    }
    return true;
}

bool toVersion(const std::string& text, std::uint32_t& out)
{
    unsigned a = 0, b = 0, c = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u%c", &a, &b, &c, &tail) != 3 || b > 99 || c > 99 || a > 429495)
        return false;
    out = a * 10000 + b * 100 + c;
    return true;
}

// "empty", or "<length> <crc> <version> <date...>" with an optional leading "protected".
bool toSlot(const std::string& text, FlashSlot& out)
{
    std::istringstream in(text);
    std::string word;
    FlashSlot slot;
    in >> word;
    if (word == "protected") {
        slot.protectedSlot = true;
        in >> word;
    }
    if (word == "empty") {
        std::string rest;
        if (in >> rest)
            return false;
        out = slot;
        return true;
    }
    std::string crc;
    if (!toNumber(word, slot.length) || !(in >> crc) || !toNumber(crc, slot.crc) || !(in >> slot.version))
        return false;
    std::getline(in >> std::ws, slot.date);
    if (slot.version.size() > 15 || slot.date.size() > 39)
        return false;
    slot.present = true;
    out = slot;
    return true;
}

} // namespace

bool applyControllerKey(ControllerProfile& p, const std::string& key, const std::string& value, bool& known)
{
    known = true;
    if (key == "passport.length")
        return toNumber(value, p.passportLength) && p.passportLength <= 185;
    if (key == "passport.mac")
        return toMac(value, p.mac);
    if (key == "passport.serial")
        return (p.serial = value).size() <= 50;
    if (key == "passport.serial2")
        return (p.serialExtra = value).size() <= 50;
    if (key == "passport.model")
        return (p.modelText = value).size() <= 60;
    if (key == "passport.addr")
        return toNumber(value, p.address);
    if (key == "passport.type")
        return toNumber(value, p.type);
    if (key == "passport.peref")
        return toNumber(value, p.peripheral);
    if (key == "table") {
        if (value == "none")
            p.table = ControllerProfile::Table::None;
        else if (value == "compact")
            p.table = ControllerProfile::Table::Compact;
        else if (value == "extended")
            p.table = ControllerProfile::Table::Extended;
        else
            return false;
        return true;
    }
    if (key == "table.slots")
        return toNumber(value, p.slotCount);
    if (key == "table.trailer")
        return toNumber(value, p.trailerLength) && p.trailerLength >= 1 && p.trailerLength <= 200;
    if (key == "loader.restart_ms")
        return toNumber(value, p.restartMs);
    if (key == "loader.version")
        return toVersion(value, p.programmerVersion);
    unsigned slot = 0;
    if (key.rfind("slot.", 0) == 0 && toNumber(key.substr(5), slot))
        return slot < p.slots.size() && toSlot(value, p.slots[slot]);
    known = false;
    return false;
}

std::string passportBytes(const ControllerProfile& p)
{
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
    const std::size_t slotsAt = compact ? 84 : 18;
    const std::size_t slotCount = compact ? 8 : std::min<std::size_t>(p.slotCount, 16);
    std::string out(compact ? 84 + 8 * 64 : 1042 + p.trailerLength, '\0');
    std::memcpy(out.data(), "Kelvon", 6);
    putLe(out, 6, compact ? 512 : 1, 4);
    if (!compact) {
        out[16] = static_cast<char>(p.slotCount);
        out[17] = static_cast<char>(p.trailerLength + 1);
    }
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
    if (profile.passportLength != 0) {
        const std::string passport = passportBytes(profile);
        device.onCommand(kCmdPassport, [passport](Exchange& ex, const lnk::Frame&) {
            ex.sendReply(kReplyPassport, passport);
        });
    }
    if (profile.table != ControllerProfile::Table::None) {
        const std::string table = fileTableBytes(profile);
        device.onCommand(kCmdFileTable, [table](Exchange& ex, const lnk::Frame&) {
            ex.sendReply(kReplyFileTable, table);
        });
    }

    const std::uint8_t letter = device.config().kindLetter;
    if (letter != 'e' && letter != 'f')
        return;
    auto loader = std::make_shared<Loader>();
    const unsigned restartMs = profile.restartMs;
    const std::uint32_t version = profile.programmerVersion;
    device.onUpload(kUploadProgrammer, [loader, restartMs](Exchange& ex, const lnk::Frame& header) {
        auto data = ex.receiveUpload(header, false);
        if (!data)
            return;
        ex.device().storeUpload(header.code, {header.extra, std::move(*data)});
        // No status report: the device restarts into what it was sent.
        loader->programmerTaken = true;
        loader->answersFrom = std::chrono::steady_clock::now() + std::chrono::milliseconds(restartMs);
    });
    device.onCommand(lnk::kCmdQueryValue, [loader, version](Exchange& ex, const lnk::Frame& f) {
        const DeviceConfig& c = ex.device().config();
        if (f.value != 0) {
            const auto it = c.values.find(f.value);
            if (it == c.values.end())
                ex.reportStatus(kNotSupported, 0);
            else
                ex.sendFrame(lnk::kind::Value, it->second.first, it->second.second);
            return;
        }
        if (!loader->programmerTaken) {
            ex.sendFrame(lnk::kind::Value, static_cast<std::uint16_t>(c.kindLetter | (c.coprocessors << 8)), c.version);
            return;
        }
        // Restarting into the programmer: nothing answers until it runs.
        if (std::chrono::steady_clock::now() < loader->answersFrom)
            return;
        ex.sendFrame(lnk::kind::Value, static_cast<std::uint16_t>('g' | (c.coprocessors << 8)), version);
    });
}

} // namespace sim
