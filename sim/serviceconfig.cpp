/*
 * Parses the device file's service keys into a ServiceConfig. applyServiceKey claims keys that
 * start with "log." or "serialflash.", plus netparams, and reports whether the value was good
 * through ok. For any other key it returns false and leaves ok untouched. Numbers go through
 * number, log values are split by words, and DATA values are passed to parseDataValue with the
 * file's base directory.
 */
#include "sim/serviceconfig.h"

#include "sim/deviceconfig.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace sim {
namespace {

// Signed text is rejected because strtoull would accept a minus sign and wrap. Base 0 accepts
// decimal, 0x hex and leading-0 octal, so "0x10" gives 16 and "010" gives 8, while "4294967296" or
// "12ab" fail.
bool number(const std::string& s, std::uint32_t& out)
{
    if (s.empty() || s[0] == '-' || s[0] == '+')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull)
        return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

// Yields at most max entries: max-1 single words, then the rest of the line as one entry with its
// inner spaces kept; e.g. words("raw 2 text:a b", 3) gives {"raw", "2", "text:a b"}.
std::vector<std::string> words(const std::string& s, std::size_t max)
{
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (out.size() + 1 < max && in >> w)
        out.push_back(w);
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (!rest.empty())
        out.push_back(rest);
    return out;
}

// The trailing count is optional: when absent, out keeps its default and parsing succeeds; when
// present it must be the last word and lie in 1..1000.
bool parts(const std::vector<std::string>& w, std::size_t at, unsigned& out)
{
    if (w.size() <= at)
        return true;
    std::uint32_t n = 0;
    if (w.size() != at + 1 || !number(w[at], n) || n == 0 || n > 1000)
        return false;
    out = n;
    return true;
}

bool parseLog(const std::string& v, const std::string& baseDir, LogSetup& out, std::string& why)
{
    const auto w = words(v, 3);
    if (w.empty())
        return false;
    if (w[0] == "binary") {
        out.kind = LogSetup::Binary;
        std::uint32_t n = 0;
        // The record count may be zero but not above 100000.
        if (w.size() < 2 || !number(w[1], n) || n > 100000)
            return false;
        out.records = n;
        return parts(w, 2, out.parts);
    }
    if (w[0] == "text") {
        out.kind = LogSetup::Text;
        return parts(w, 1, out.parts);
    }
    if (w[0] == "empty" || w[0] == "unsupported") {
        out.kind = w[0] == "empty" ? LogSetup::Empty : LogSetup::Unsupported;
        return w.size() == 1;
    }
    // Raw needs exactly a part count and a DATA value; the count is only checked to be nonzero.
    if (w[0] == "raw") {
        out.kind = LogSetup::Raw;
        std::uint32_t n = 0;
        if (w.size() != 3 || !number(w[1], n) || n == 0)
            return false;
        out.parts = n;
        return parseDataValue(w[2], baseDir, out.data, why);
    }
    // Only an unknown kind sets why; the other failures leave it as it was, unless parseDataValue
    // sets it.
    why = "log must be binary, text, empty, unsupported or raw";
    return false;
}

} // namespace

bool applyServiceKey(ServiceConfig& c, const std::string& key, const std::string& v, const std::string& baseDir,
                     std::string& why, bool& ok)
{
    std::uint32_t n = 0;
    // N is the selector, parsed by number, so "log.0x10" configures selector 16; a bad key or
    // value leaves c.logs unchanged, but the key still counts as claimed.
    if (key.rfind("log.", 0) == 0) {
        LogSetup setup;
        ok = number(key.substr(4), n) && parseLog(v, baseDir, setup, why);
        if (ok)
            c.logs[n] = setup;
        return true;
    }
    // This test must come before the prefix rule below, which would otherwise read "capacity" as a
    // file number and reject it.
    if (key == "serialflash.capacity") {
        ok = number(v, c.flashCapacity);
        return true;
    }
    if (key.rfind("serialflash.", 0) == 0) {
        ok = number(key.substr(12), n) && n <= 4;
        if (!ok)
            return true;
        if (v == "none") {
            c.flashFiles[n] = std::nullopt;
            return true;
        }
        std::string data;
        ok = parseDataValue(v, baseDir, data, why);
        if (ok)
            c.flashFiles[n] = std::move(data);
        return true;
    }
    if (key == "netparams") {
        // The flag follows the latest netparams key: a later DATA value clears an earlier
        // "unsupported", while netParams keeps any document already parsed.
        c.netParamsUnsupported = v == "unsupported";
        if (c.netParamsUnsupported) {
            ok = true;
            return true;
        }
        std::string data;
        ok = parseDataValue(v, baseDir, data, why);
        if (ok)
            c.netParams = std::move(data);
        return true;
    }
    return false;
}

} // namespace sim
