/*
 * Answers log request 2004. The frame's value selects the processor (0) or a coprocessor, and the
 * device file's setup, or a default, decides the kind of log. The log is sent as one or more
 * downloads: the last with 1030 and any earlier ones with 1035. Selectors above the coprocessor
 * count with no setup of their own are refused with 2112, and an Empty log is answered with a bare
 * 1030 frame.
 */
#include "sim/services.h"

#include "sim/device.h"
#include "sim/exchange.h"
#include "xml/codepage.h"

#include <cstdio>

namespace sim {
namespace {

constexpr std::uint16_t kReadLog = 2004;
constexpr std::uint16_t kWhole = 1030;
constexpr std::uint16_t kPart = 1035;
constexpr std::uint16_t kNotSupported = 2112;
constexpr std::uint64_t kSecond = 1000000000ull;

// Appends width bytes of v, least significant first.
void putLe(std::string& out, std::uint64_t v, int width)
{
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string taskName(std::uint32_t selector, unsigned i)
{
    // Every third record uses all nine bytes of the field, with no NUL after it.
    if (i % 3 == 2)
        return "scheduler";
    // The buffer holds "cop" plus at most two digits, since the selector is taken modulo 100.
    char buf[10];
    if (selector == 0)
        std::snprintf(buf, sizeof buf, "main");
    else
        std::snprintf(buf, sizeof buf, "cop%u", static_cast<unsigned>(selector % 100));
    return buf;
}

// Layout is "HEX ", then an 8-byte time, then one 24-byte record per index. Each record holds an
// 8-byte time, a 9-byte name, a 1-byte source, a 2-byte event, a 2-byte index and a 2-byte tag of
// 0xA000 plus the selector.
std::string binaryLog(unsigned records, std::uint32_t selector, std::uint64_t now)
{
    static const unsigned sources[] = {30, 105, 45, 60, 75, 135, 90, 31};
    static const unsigned events[] = {1, 25, 97, 176, 62, 0, 65535, 230, 23};
    std::string out = "HEX ";
    putLe(out, now, 8);
    for (unsigned i = 0; i < records; ++i) {
        // Records 5, 13, 21 and so on are left as 24 zero bytes.
        if (i % 8 == 5) {
            out.append(24, '\0');
            continue;
        }
        // Record i is stamped records-i minutes before now, plus i*7 ms, so times rise with i.
        // With 10 records, record 0 is 600 s before now and record 9 is 60 s minus 63 ms before
        // it.
        putLe(out, now - std::uint64_t{records - i} * 60 * kSecond + i * 7000000ull, 8);
        std::string name = taskName(selector, i);
        name.resize(9, '\0');
        out += name;
        putLe(out, sources[i % std::size(sources)], 1);
        putLe(out, events[i % std::size(events)], 2);
        putLe(out, i, 2);
        putLe(out, 0xA000 + selector, 2);
    }
    return out;
}

std::string textLog(std::uint32_t selector)
{
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "Журнал %s %u\r\n01/02/2024 10:00:00  Запуск системы\r\n01/02/2024 10:05:00  Изменена конфигурация",
                  selector == 0 ? "процессора" : "сопроцессора", static_cast<unsigned>(selector));
    std::string cp1251;
    // The template is UTF-8 and is converted to the single-byte Cyrillic code page before sending.
    xml::Utf8ToCp1251(buf, cp1251);
    return cp1251;
}

LogSetup setupFor(const Device& device, std::uint32_t selector)
{
    const auto& logs = device.config().services.logs;
    if (const auto it = logs.find(selector); it != logs.end())
        return it->second;
    LogSetup setup;
    // With no setup, selectors up to the coprocessor count get the default LogSetup, and higher
    // selectors are unsupported.
    if (selector > device.config().coprocessors)
        setup.kind = LogSetup::Unsupported;
    return setup;
}

void answerLog(Exchange& ex, const lnk::Frame& f)
{
    const LogSetup setup = setupFor(ex.device(), f.value);
    if (setup.kind == LogSetup::Unsupported) {
        ex.reportStatus(kNotSupported, 0);
        return;
    }
    if (setup.kind == LogSetup::Empty) {
        ex.sendFrame(lnk::kind::Command, kWhole, 0);
        return;
    }
    // Time is in nanoseconds: the device's local time in seconds times 10^9, plus a fixed 123 ms.
    const auto now = static_cast<std::uint64_t>(lnk::localTimeOf(ex.device().clock())) * kSecond + 123000000ull;
    const auto pieces = splitParts(simulatedLog(setup, f.value, now), setup.parts);
    // Stops at the first part whose download fails, so later parts are never sent.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!ex.sendReply(i + 1 == pieces.size() ? kWhole : kPart, pieces[i]))
            return;
}

} // namespace

std::string simulatedLog(const LogSetup& setup, std::uint32_t selector, std::uint64_t nowNs)
{
    switch (setup.kind) {
    case LogSetup::Binary: return binaryLog(setup.records, selector, nowNs);
    case LogSetup::Text: return textLog(selector);
    case LogSetup::Raw: return setup.data;
    // Empty and Unsupported give no bytes.
    default: return {};
    }
}

std::vector<std::string> splitParts(const std::string& data, unsigned parts)
{
    std::vector<std::string> out;
    // The part count is capped at the data size and is at least 1. Each part takes the remaining
    // bytes divided by the parts left, so the remainder goes to later parts: 10 bytes in 3 parts
    // gives 3, 3 and 4. Empty data gives one empty part.
    const std::size_t n = std::max<std::size_t>(1, std::min<std::size_t>(parts, data.size()));
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t length = (data.size() - at) / (n - i);
        out.push_back(data.substr(at, length));
        at += length;
    }
    return out;
}

void installLogService(Device& device)
{
    device.onCommand(kReadLog, answerLog);
}

} // namespace sim
