/*
 * Builds and sends a UDP control datagram. It carries a time, a masked login and a 32-character
 * hex digest of the login, password and command password. The digest feeds the text in 16-byte
 * blocks through mix, a 32-round function on four words keyed from a ControlKey, with state
 * chained from block to block. The ControlKey is taken once from ZELOM_CONTROL_KEY or the built-in
 * set. buildControlDatagram converts the texts to code page 1251, fills and masks the bytes, and
 * appends the digest and a crc16; sendControlDatagram sends the result twice on a fresh socket.
 */
#include "ops/controldatagram.h"

#include "link/crc16.h"
#include "xml/codepage.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ops {
namespace {

// The words this build sends when ZELOM_CONTROL_KEY is not set. The devices' own words are
// not part of this source: set the variable to them (see docs/quillon-dialogs.md).
constexpr ControlKey kBuiltInKey = {
    0x5A454C4Fu, 0x4D2D5245u, 0x4D4F5445u, 0x2D4B4559u, // W0..W3
    0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u, // W8..W11
    0x0F1E2D3Cu, 0x4B5A6978u, 0x8796A5B4u,              // W12..W14
    0xC3D2E1F0u,                                        // W20
};

// n == 0 is handled apart because shifting a 32-bit value by 32 is undefined.
std::uint32_t rol(std::uint32_t v, std::uint32_t n)
{
    n %= 32;
    return n == 0 ? v : (v << n) | (v >> (32 - n));
}

struct Words {
    std::array<std::uint32_t, 4> v;
};

// 32 rounds over four words; K(i) = w[8h + i], K'(i) = w[8h + i + 4].
Words mix(const std::array<std::uint32_t, 21>& w, std::array<std::uint32_t, 4> x, unsigned h)
{
    const std::uint32_t* k = &w[8 * h];
    const std::uint32_t* k2 = &w[8 * h + 4];
    std::uint32_t e = x[0], b = x[1], f = x[2], c = x[3], s = 0;
    for (int round = 0; round < 32; ++round) {
        // One key word is picked from s before it advances, and another from bits 11-12 of s
        // after, so the two halves of a round can use different words.
        const unsigned i = s % 4;
        const std::uint32_t t =
            e + ((rol(k2[i], b % 32) + b * 16) ^ (rol(k[i], b >> 27) + (b >> 5)) ^ (c + s));
        s += 0x9E3779B9u;
        const unsigned j = (s >> 11) % 4;
        const std::uint32_t u =
            f + ((rol(k2[j], c % 32) + c * 16) ^ (rol(k[j], c >> 27) + (c >> 5)) ^ (b + s));
        // The words rotate: the old b and c move into e and f, and the two new values become c and
        // b.
        e = b;
        f = c;
        c = t;
        b = u;
    }
    return {{e, b, f, c}};
}

std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The generator the device side expects the fill from; its values are never checked, but a
// fixed generator makes the datagram for a given time reproducible.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : m_state(seed) {}
    std::uint8_t nextByte()
    {
        // The state wraps modulo 2^32, and each byte is bits 16-23 of the new state.
        m_state = m_state * 214013u + 2531011u;
        return static_cast<std::uint8_t>((m_state >> 16) & 0x7FFF);
    }

private:
    std::uint32_t m_state;
};

bool toCp1251(const std::string& text, std::string& out)
{
    out.clear();
    // The conversion drops what the code page lacks; a login with a letter missing would
    // never match, so such a text is refused instead.
    return xml::Utf8ToCp1251(text, out) && xml::Cp1251ToUtf8(out) == text && out.size() < kControlTextLimit;
}

} // namespace

// Reads exactly key.size() hex words of one to eight digits, separated by any number of commas or
// spaces. Any other character, a longer word, or too many or too few words give nullopt.
std::optional<ControlKey> parseControlKey(std::string_view text)
{
    ControlKey key{};
    std::size_t count = 0, at = 0;
    while (at < text.size()) {
        if (text[at] == ',' || text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end == at || end - at > 8 || count == key.size())
            return std::nullopt;
        key[count++] = static_cast<std::uint32_t>(std::strtoul(std::string(text.substr(at, end - at)).c_str(), nullptr, 16));
        at = end;
    }
    if (count != key.size())
        return std::nullopt;
    return key;
}

const ControlKey& controlKey()
{
    // Evaluated once, on the first call. An unset or malformed variable falls back to kBuiltInKey
    // without any message.
    static const ControlKey key = [] {
        const char* env = std::getenv("ZELOM_CONTROL_KEY");
        if (env)
            if (auto parsed = parseControlKey(env))
                return *parsed;
        return kBuiltInKey;
    }();
    return key;
}

std::string controlDigest(std::string_view text, const ControlKey& key)
{
    std::array<std::uint32_t, 21> w{};
    const auto length = static_cast<std::uint32_t>(text.size());
    // w[16] and w[18] start from the length: 40 bytes give (40 + 8) / 16 = 3, and any length under
    // 16 gives 1.
    w[16] = length < 16 ? 1 : (length + length % 16) / 16;
    w[17] = 0;
    w[18] = w[16];
    w[15] = length;
    w[19] = 0xFFFFFFFFu;
    // Key words fill w[0..3], w[8..14] and w[20]. w[4..7] are set per block by the first mix call.
    for (int i = 0; i < 4; ++i)
        w[i] = key[i];
    for (int i = 0; i < 7; ++i)
        w[8 + i] = key[4 + i];
    w[20] = key[11];

    for (std::size_t at = 0; at < text.size(); at += 16) {
        std::uint8_t block[16] = {};
        const std::size_t n = std::min<std::size_t>(16, text.size() - at);
        std::memcpy(block, text.data() + at, n);
        // A short last block stores its length in byte 15 and, when under 15 bytes, 16 minus the
        // length in byte 14: 5 bytes give 5 and 11.
        if (n < 16) {
            block[15] = static_cast<std::uint8_t>(n);
            if (n < 15)
                block[14] = static_cast<std::uint8_t>(16 - n);
        }
        const std::array<std::uint32_t, 4> b = {le32(block), le32(block + 4), le32(block + 8),
                                                le32(block + 12)};
        // These two counters move in opposite directions each block, so the input to the first mix
        // changes from block to block.
        w[17] += 1;
        w[18] -= 1;
        // With h = 1 the keys are w[8..11] and w[12..15]; the result becomes w[4..7] for this
        // block.
        const Words k1 = mix(w, {w[17], w[18], w[19], w[20]}, 1);
        for (int i = 0; i < 4; ++i)
            w[4 + i] = k1.v[i];
        // w[20] is replaced only after it fed the first mix. The XOR of this block therefore
        // reaches the next block's key derivation.
        w[20] = b[0] ^ b[1] ^ b[2] ^ b[3];
        // With h = 0 the keys are w[0..7]. The result becomes w[0..3], the chained state the
        // digest is read from.
        const Words out = mix(w, b, 0);
        for (int i = 0; i < 4; ++i)
            w[i] = out.v[i];
        std::uint8_t bytes[16];
        for (int i = 0; i < 4; ++i)
            put32(bytes + 4 * i, w[i]);
        // A bitwise reflected CRC over the first 15 of the 16 output bytes, seeded from w[19],
        // becomes the w[19] for the next block.
        std::uint32_t crc = w[19];
        for (int i = 0; i < 15; ++i) {
            crc ^= bytes[i];
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
        }
        w[19] = crc;
    }

    // Writes w[0..3] in order, each word low byte first, as two upper-case hex digits per byte.
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (int i = 0; i < 4; ++i)
        for (int byte = 0; byte < 4; ++byte) {
            const std::uint8_t v = static_cast<std::uint8_t>(w[i] >> (8 * byte));
            hex += digits[v >> 4];
            hex += digits[v & 15];
        }
    return hex;
}

std::optional<ControlDatagram> buildControlDatagram(std::uint32_t t, const std::string& login,
                                                    const std::string& password,
                                                    const std::string& commandPassword,
                                                    const ControlKey& key)
{
    std::string wireLogin, wirePassword, wireCommand;
    // An empty login, or any text that does not survive code page 1251 or reaches
    // kControlTextLimit, yields no datagram.
    if (login.empty() || !toCp1251(login, wireLogin) || !toCp1251(password, wirePassword) ||
        !toCp1251(commandPassword, wireCommand))
        return std::nullopt;

    ControlDatagram d{};
    d[0] = static_cast<std::uint8_t>(kControlDatagramSize);
    d[1] = 0;
    put32(&d[2], t);
    // Seeded with the time, so the same time and texts always give the same datagram. Bytes 18-49
    // are filled before bytes 6-17.
    Lcg random(t);
    for (std::size_t i = 18; i < 50; ++i)
        d[i] = random.nextByte();
    for (std::size_t i = 6; i < 18; ++i)
        d[i] = random.nextByte();
    // "web" with its NUL covers bytes 6-9, and the login with its NUL starts at byte 18, over the
    // random fill.
    std::memcpy(&d[6], "web", 4);
    std::memcpy(&d[18], wireLogin.c_str(), wireLogin.size() + 1);
    // Bytes 6 to 49 are XORed with the four time bytes in turn: byte 6 with d[2], byte 7 with
    // d[3], and byte 10 with d[2] again.
    for (std::size_t k = 0; k < 44; ++k)
        d[6 + k] ^= d[2 + k % 4];

    std::string command = "1234:web#" + wireLogin + "@" + wirePassword + ":" + wireCommand;
    // The "1234" prefix is overwritten with the four low-byte-first time bytes, so the digest
    // covers the time.
    std::memcpy(command.data(), &d[2], 4);
    const std::string digest = controlDigest(command, key);
    std::memcpy(&d[50], digest.data(), 32);
    // Covers bytes 0 to 81 and is stored low byte first in bytes 82 and 83.
    const std::uint16_t crc = lnk::crc16(d.data(), 82);
    d[82] = static_cast<std::uint8_t>(crc);
    d[83] = static_cast<std::uint8_t>(crc >> 8);
    return d;
}

bool sendControlDatagram(std::uint32_t address, std::uint16_t port, const ControlDatagram& datagram,
                         lnk::CTiming& timing)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(address);
    bool ok = true;
    // Sent twice, with a pause after each send including the last. ok becomes false if either send
    // fails or is short.
    for (int i = 0; i < 2; ++i) {
        const ssize_t sent = ::sendto(fd, datagram.data(), datagram.size(), 0,
                                      reinterpret_cast<const sockaddr*>(&to), sizeof to);
        ok = ok && sent == static_cast<ssize_t>(datagram.size());
        timing.pause(kControlPauseMs);
    }
    ::close(fd);
    return ok;
}

} // namespace ops
