/*
 * Turns the controller's device file keys into a ControllerSetup. applyControllerKeys walks the
 * key map in its sorted order and hands each pair to applyKey. applyKey matches the key by exact
 * name or by the "slot." prefix and writes the parsed value into the profile or the FLASH options.
 * The first key that does not parse stops the walk and names itself in the error, and the keys
 * already applied stay in place. file: values are read whole from disk, relative to baseDir unless
 * the path is absolute.
 */
#include "sim/controllerkeys.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "link/crc16.h"

namespace sim {

namespace {

// Reads decimal, 0x hexadecimal or leading-0 octal, as strtoul base 0 does. The whole text must be
// consumed and the result must not exceed max, so "12x" fails, and so does 186 against a max of
// 185.
bool unsignedValue(const std::string& text, unsigned long max, unsigned long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtoul(text.c_str(), &end, 0);
    return *end == '\0' && out <= max;
}

// text: takes the rest verbatim with no escape processing. file: reads the named file in binary
// and puts baseDir in front of a relative path. Any other prefix, or a file that cannot be opened,
// fails.
bool dataValue(const std::string& value, const std::string& baseDir, std::string& out) {
    if (value.rfind("text:", 0) == 0) {
        out = value.substr(5);
        return true;
    }
    if (value.rfind("file:", 0) == 0) {
        std::string path = value.substr(5);
        if (!path.empty() && path[0] != '/' && !baseDir.empty()) path = baseDir + "/" + path;
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::ostringstream ss;
        ss << in.rdbuf();
        out = ss.str();
        return true;
    }
    return false;
}

bool applyKey(const std::string& key, const std::string& v, const std::string& baseDir, ControllerSetup& setup) {
    ControllerProfile& p = setup.profile;
    unsigned long n = 0;
    if (key == "table") {
        if (v == "compact") p.table = ControllerProfile::Table::Compact;
        else if (v == "extended") p.table = ControllerProfile::Table::Extended;
        else if (v == "none") p.table = ControllerProfile::Table::None;
        else return false;
        return true;
    }
    if (key == "passport.length") {
        if (!unsignedValue(v, 185, n)) return false;
        p.passportLength = n;
        return true;
    }
    if (key == "passport.mac") {
        // Six dash-separated hex bytes. The trailing %c catches extra characters, which makes
        // sscanf return 7 and the value fail. Each part is checked against 0xFF because %x reads a
        // full unsigned.
        unsigned b[6];
        char tail = 0;
        if (std::sscanf(v.c_str(), "%x-%x-%x-%x-%x-%x%c", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &tail) != 6)
            return false;
        for (int i = 0; i < 6; ++i) {
            if (b[i] > 0xFF) return false;
            p.mac[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b[i]);
        }
        return true;
    }
    if (key == "passport.serial") return p.serial = v, true;
    if (key == "passport.serial2") return p.serialExtra = v, true;
    if (key == "passport.model") return p.modelText = v, true;
    if (key == "flash.version") return setup.flash.version = v, true;
    if (key == "flash.rate") {
        if (!unsignedValue(v, 0xFFFFFFFFul, n)) return false;
        setup.flash.writeRate = static_cast<std::uint32_t>(n);
        return true;
    }
    if (key == "flash.configuration") return dataValue(v, baseDir, setup.flash.configuration);
    if (key == "flash.decline") {
        std::istringstream in(v);
        std::string word;
        while (in >> word) {
            // Each slot number must be 1 to 10 and sets that bit, so "4 10" ORs in 0x0010 and
            // 0x0400. Bits add to the existing mask, and an empty value changes nothing.
            if (!unsignedValue(word, 10, n) || n == 0) return false;
            setup.flash.decliningSlots = static_cast<std::uint16_t>(setup.flash.decliningSlots | (1u << n));
        }
        return true;
    }
    if (key.rfind("slot.", 0) == 0) {
        const std::size_t dot = key.find('.', 5);
        // The slot number sits between "slot." and the next dot and runs 0 to 10, as in
        // slot.3.crc.
        if (dot == std::string::npos || !unsignedValue(key.substr(5, dot - 5), 10, n)) return false;
        FlashSlot& s = p.slots[n];
        const std::string field = key.substr(dot + 1);
        // Any field marks the slot present, even one rejected below.
        s.present = true;
        if (field == "data") {
            std::string bytes;
            if (!dataValue(v, baseDir, bytes)) return false;
            // Keys are applied in sorted order. slot.N.crc therefore comes before slot.N.data and
            // is overwritten by the computed CRC, while slot.N.length comes after and replaces the
            // computed length.
            s.length = static_cast<std::uint32_t>(bytes.size());
            s.crc = lnk::crc16(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            return true;
        }
        if (field == "length") return unsignedValue(v, 0xFFFFFFFFul, n) && (s.length = static_cast<std::uint32_t>(n), true);
        if (field == "crc") return unsignedValue(v, 0xFFFF, n) && (s.crc = static_cast<std::uint16_t>(n), true);
        if (field == "version") return s.version = v, true;
        if (field == "date") return s.date = v, true;
        // Any value other than exactly "0" marks the slot protected.
        if (field == "protected") return s.protectedSlot = v != "0", true;
        return false;
    }
    return false;
}

}  // namespace

bool applyControllerKeys(const std::map<std::string, std::string>& keys, const std::string& baseDir,
                         ControllerSetup& setup, std::string& error) {
    for (const auto& [key, value] : keys) {
        if (!applyKey(key, value, baseDir, setup)) {
            error = "bad value for " + key + ": " + value;
            return false;
        }
    }
    return true;
}

}  // namespace sim
