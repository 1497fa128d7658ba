/*
 * Decodes the passport reply by first copying it into a zero-filled 185-byte record, so every
 * fixed offset can be read whatever the reply's length. It then takes the MAC, the two serial
 * fields and, for the 122-, 183- and 185-byte layouts, the model text from fixed offsets, passing
 * text through deviceText. chooseModel maps a model text to a model number and path set index by
 * substring search.
 */
#include "session/passport.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "session/devicetext.h"

namespace session {

namespace {

// A NUL-terminated text inside a fixed field; an unterminated field ends with it.
std::string fieldText(const std::uint8_t* field, std::size_t width)
{
    // With no NUL in the field the whole width is taken, so a 51-byte field gives up to 51
    // characters.
    const void* end = std::memchr(field, 0, width);
    const std::size_t n = end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - field) : width;
    return std::string(reinterpret_cast<const char*>(field), n);
}

} // namespace

Passport decodePassport(const std::uint8_t* data, std::size_t size)
{
    // Zero-filled, so a short reply reads as zeros beyond its end and a longer one is cut at 185.
    std::array<std::uint8_t, Passport::kMaxLength> record{};
    const std::size_t n = size < record.size() ? size : record.size();
    if (n)
        std::memcpy(record.data(), data, n);

    Passport p;
    p.length = size;
    // Six two-digit groups and five dashes make 17 characters plus the terminating NUL.
    char mac[18];
    std::snprintf(mac, sizeof mac, "%02X-%02X-%02X-%02X-%02X-%02X", record[11], record[12], record[13], record[14],
                  record[15], record[16]);
    p.mac = mac;
    // A serial number of 50 characters or more is garbage from an unset passport.
    const std::string serial = fieldText(&record[17], 51);
    if (serial.size() < 50)
        p.serial = deviceText(serial);
    const std::string extra = fieldText(&record[68], 51);
    if (extra.size() < 50)
        p.serialExtra = deviceText(extra);

    // The 122-byte layout keeps three single bytes just past the extra serial field instead of a
    // model text.
    if (size == 122) {
        char text[64];
        std::snprintf(text, sizeof text, "Addr=0x%02X Type=0x%02X  Peref=0x%02X", record[119], record[120], record[121]);
        p.hasModelText = true;
        p.modelText = text;
    } else if (size == 183 || size == 185) {
        const std::string model = fieldText(&record[122], 61);
        // Only the part after the first colon is shown: "ZELOM:ZELOM334i" shows as "ZELOM334i",
        // while matchText keeps the whole raw text.
        const auto colon = model.find(':');
        p.hasModelText = true;
        p.modelText = deviceText(colon == std::string::npos ? model : model.substr(colon + 1));
        p.matchText = model;
    }
    return p;
}

ModelChoice chooseModel(const std::string& modelText)
{
    // Tests run in order and the first substring found wins; no match gives an empty number and
    // index 0.
    if (modelText.find("ZELOM334i") != std::string::npos)
        return {"334", 1};
    if (modelText.find("ZELOM36") != std::string::npos)
        return {"336", 2};
    if (modelText.find("ZELOM37V4") != std::string::npos)
        return {"337", 3};
    return {};
}

} // namespace session
