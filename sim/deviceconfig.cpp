/*
 * Parses a device file of key = value lines into a DeviceConfig. parse walks the text line by
 * line, skipping blank lines and # comments, and applyLine routes each key. Controller keys are
 * stored raw for later use. Identification, clock, block, value, reply and completion keys are
 * parsed here, and any other key goes to the service keys before it is called unknown. The helpers
 * turn numbers, versions, clock strings, completions, canned replies and file:/hex:/text: data
 * into typed values. The first bad line stops parsing with its line number and reason.
 */
#include "sim/deviceconfig.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace sim {

namespace {

// Strips spaces, tabs and carriage returns from both ends, so CRLF lines parse; an all-blank
// string becomes empty.
std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Decimal or 0x-prefixed hexadecimal, within max.
bool parseNumber(const std::string& s, std::uint64_t max, std::uint64_t& out)
{
    // Signs are rejected up front because strtoull would otherwise accept them and negate the
    // value.
    if (s.empty() || s[0] == '-' || s[0] == '+')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    // errno catches values beyond unsigned long long; max then narrows the result to the target
    // type.
    if (errno != 0 || *end != '\0' || v > max)
        return false;
    out = v;
    return true;
}

template <typename T>
bool number(const std::string& s, T& out)
{
    std::uint64_t v = 0;
    // ~T{} cast back to T is the all-ones value of T, so a uint8_t field accepts 0 to 255 and a
    // uint16_t field 0 to 65535.
    if (!parseNumber(s, static_cast<T>(~T{}), v))
        return false;
    out = static_cast<T>(v);
    return true;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// text: with the escapes \n \r \t \0 \\ and \xNN.
bool unescape(const std::string& s, std::string& out)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A lone backslash at the end of the text is an error.
        if (++i == s.size())
            return false;
        switch (s[i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '0': out += '\0'; break;
        case '\\': out += '\\'; break;
        case 'x': {
            // \xNN needs exactly two hex digits. "\x4" at the end fails, while "\x41" yields 'A'
            // and skips both digits.
            const int hi = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
            const int lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// file:PATH, hex:BYTES or text:TEXT.
bool parseData(const std::string& source, const std::string& baseDir, std::string& out, std::string& why)
{
    if (source.rfind("text:", 0) == 0) {
        if (!unescape(source.substr(5), out)) {
            why = "bad escape in text";
            return false;
        }
        return true;
    }
    if (source.rfind("hex:", 0) == 0) {
        int hi = -1;
        // Spaces and tabs between digits are ignored, so "hex: 0A 0b" and "hex:0a0B" give the same
        // two bytes; hi holds the pending high nibble.
        for (char c : source.substr(4)) {
            if (c == ' ' || c == '\t')
                continue;
            const int d = hexDigit(c);
            if (d < 0) {
                why = "bad hex digit";
                return false;
            }
            if (hi < 0) {
                hi = d;
            } else {
                out += static_cast<char>(hi * 16 + d);
                hi = -1;
            }
        }
        if (hi >= 0) {
            why = "odd number of hex digits";
            return false;
        }
        return true;
    }
    if (source.rfind("file:", 0) == 0) {
        // Blanks after file: are trimmed, and a relative path is joined to baseDir.
        std::string path = trim(source.substr(5));
        if (!path.empty() && path[0] != '/' && !baseDir.empty())
            path = baseDir + "/" + path;
        if (!readWholeFile(path, out)) {
            why = "cannot read " + path;
            return false;
        }
        return true;
    }
    why = "data must be file:, hex: or text:";
    return false;
}

bool parseCompletion(const std::vector<std::string>& w, bool allowRefuse, Completion& out)
{
    // silent and refuse must stand alone, and refuse counts only where allowRefuse is set, which
    // command keys do not set. Any other value is a status code with an optional value that
    // defaults to 0.
    if (w.size() == 1 && w[0] == "silent") {
        out.kind = Completion::Silent;
        return true;
    }
    if (w.size() == 1 && w[0] == "refuse" && allowRefuse) {
        out.kind = Completion::Refuse;
        return true;
    }
    out.kind = Completion::Status;
    out.value = 0;
    return (w.size() == 1 || w.size() == 2) && number(w[0], out.code) && (w.size() == 1 || number(w[1], out.value));
}

// F CODE DATA | C CODE [VALUE] | P CODE [VALUE] | S
bool parseReply(const std::string& v, const std::string& baseDir, CannedReply& out, std::string& why)
{
    const auto w = words(v);
    if (w.empty() || w[0].size() != 1) {
        why = "reply must start with F, C, P or S";
        return false;
    }
    // The letter's character value becomes the kind, so only 'S', 'C', 'P' and 'F' get past the
    // switch.
    out.kind = static_cast<std::uint8_t>(w[0][0]);
    switch (out.kind) {
    case 'S':
        // S takes no operands; extra words fail with no reason, so parse reports the generic "bad
        // value for" the key.
        return w.size() == 1;
    case 'C':
    case 'P':
        return (w.size() == 2 || w.size() == 3) && number(w[1], out.code) && (w.size() == 2 || number(w[2], out.value));
    case 'F': {
        if (w.size() < 3 || !number(w[1], out.code))
            return false;
        // The data part is the rest of the line after the code, spaces and all.
        const auto at = v.find(w[1], 1) + w[1].size();
        // Searching from position 1 skips the kind letter and finds the code word. For example, in
        // "F 1011 text:a b" the data is "text:a b".
        return parseData(trim(v.substr(at)), baseDir, out.data, why);
    }
    default:
        why = "reply must start with F, C, P or S";
        return false;
    }
}

bool parseVersion(const std::string& v, std::uint32_t& out)
{
    unsigned a = 0, b = 0, c = 0;
    char tail = 0;
    // "1.2.3" becomes 10203. Minor and patch must be below 100 and major below 429496 so the sum
    // fits in 32 bits. Anything else, including dotted text with trailing characters, is tried as
    // a plain number.
    if (std::sscanf(v.c_str(), "%u.%u.%u%c", &a, &b, &c, &tail) == 3 && b < 100 && c < 100 && a < 429496) {
        out = a * 10000 + b * 100 + c;
        return true;
    }
    return number(v, out);
}

bool parseClock(const std::string& v, std::optional<lnk::DateTimeFields>& out)
{
    // "now" clears the start value so the device follows the host's local time.
    if (v == "now") {
        out.reset();
        return true;
    }
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // Expects YYYY-MM-DD HH:MM:SS exactly; trailing characters make sscanf return 7 and the value
    // fail.
    if (std::sscanf(v.c_str(), "%u-%u-%u %u:%u:%u%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    lnk::DateTimeFields f;
    f.year = static_cast<std::uint16_t>(y);
    f.month = static_cast<std::uint8_t>(mo);
    f.day = static_cast<std::uint8_t>(d);
    f.hour = static_cast<std::uint8_t>(h);
    f.minute = static_cast<std::uint8_t>(mi);
    f.second = static_cast<std::uint8_t>(s);
    // The clock reply carries the year as one byte above 1900.
    if (y < 1900 || y > 2155 || !lnk::clockFieldsValid(f))
        return false;
    out = f;
    return true;
}

// Splits "prefix.N" into its numeric suffix.
template <typename T>
bool keySuffix(const std::string& key, const char* prefix, T& out)
{
    const std::string p = prefix;
    // The text after the prefix must be non-empty and a number that fits T. "reply." alone or
    // "reply.x" is no match and falls through to the later checks.
    return key.size() > p.size() && key.compare(0, p.size(), p) == 0 && number(key.substr(p.size()), out);
}

bool applyLine(DeviceConfig& c, const std::string& key, const std::string& v, const std::string& baseDir,
               std::string& why)
{
    const auto w = words(v);
    std::uint16_t code = 0;
    std::uint32_t arg = 0;
    // Controller keys are kept as text without checking and parsed later by applyControllerKeys; a
    // later line with the same key replaces the earlier value.
    if (key == "table" || key.rfind("passport.", 0) == 0 || key.rfind("slot.", 0) == 0 ||
        key.rfind("flash.", 0) == 0) {
        c.controllerKeys[key] = v;
        return true;
    }
    if (key == "ident.kind") {
        // A single character is taken as the letter itself, so "7" means the character 7; a longer
        // value is read as the letter's numeric code.
        if (v.size() == 1) {
            c.kindLetter = static_cast<std::uint8_t>(v[0]);
            return true;
        }
        return number(v, c.kindLetter);
    }
    if (key == "ident.coprocessors")
        return number(v, c.coprocessors) && c.coprocessors <= 15;
    if (key == "ident.version")
        return parseVersion(v, c.version);
    if (key == "clock")
        return parseClock(v, c.clock);
    // progress is the number of 2101 reports that complete() sends; 0 sends none.
    if (key == "progress")
        return number(v, c.progressSteps) && c.progressSteps <= 100;
    if (key == "block.serial")
        return number(v, c.serialBlock) && c.serialBlock > 0 && c.serialBlock <= 65535;
    if (key == "block.tcp")
        return number(v, c.tcpBlock) && c.tcpBlock > 0 && c.tcpBlock <= 65535;
    if (key == "upload.default")
        return parseCompletion(w, true, c.uploadDefault);
    if (keySuffix(key, "value.", arg)) {
        std::pair<std::uint16_t, std::uint32_t> r;
        if (w.size() != 2 || !number(w[0], r.first) || !number(w[1], r.second))
            return false;
        // value.N = WORD DWORD maps query argument N to the pair, for example value.5 = 1 0x10.
        c.values[arg] = r;
        return true;
    }
    if (keySuffix(key, "reply.", code)) {
        CannedReply r;
        if (!parseReply(v, baseDir, r, why))
            return false;
        c.replies[code] = r;
        // A code has either a canned reply or a completion; whichever line comes last removes the
        // other.
        c.commands.erase(code);
        return true;
    }
    if (keySuffix(key, "command.", code)) {
        Completion r;
        if (!parseCompletion(w, false, r))
            return false;
        c.commands[code] = r;
        c.replies.erase(code);
        return true;
    }
    if (keySuffix(key, "upload.", code)) {
        Completion r;
        if (!parseCompletion(w, true, r))
            return false;
        c.uploads[code] = r;
        return true;
    }
    bool ok = false;
    // Returns true when the key is a service key, with ok carrying whether its value parsed.
    if (applyServiceKey(c.services, key, v, baseDir, why, ok))
        return ok;
    why = "unknown key";
    return false;
}

} // namespace

bool parseDataValue(const std::string& spec, const std::string& baseDir, std::string& out, std::string& why)
{
    return parseData(spec, baseDir, out, why);
}

std::optional<DeviceConfig> DeviceConfig::parse(const std::string& text, const std::string& baseDir,
                                                std::string& error)
{
    DeviceConfig c;
    c.baseDir = baseDir;
    std::istringstream in(text);
    std::string line;
    // Line numbers count every line, blank and comment lines included, so errors match the file's
    // own numbering.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        // Only the first = splits the line, so values may contain =.
        const auto eq = t.find('=');
        std::string why;
        if (eq == std::string::npos) {
            why = "expected key = value";
        } else {
            const std::string key = trim(t.substr(0, eq));
            if (applyLine(c, key, trim(t.substr(eq + 1)), baseDir, why))
                continue;
            // A parser that fails without a reason gets a generic one naming the key.
            if (why.empty())
                why = "bad value for " + key;
        }
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    }
    return c;
}

std::optional<DeviceConfig> DeviceConfig::load(const std::string& path, std::string& error)
{
    std::string text;
    if (!readWholeFile(path, text)) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    const auto slash = path.rfind('/');
    // The device file's folder becomes baseDir: "cfg/dev.txt" gives "cfg", "/dev.txt" gives "/",
    // and a bare name gives ".".
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    auto c = parse(text, dir, error);
    if (!c)
        error = path + ": " + error;
    return c;
}

} // namespace sim
