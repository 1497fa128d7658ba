/*
 * Turns the device's system-log reply into UTF-8 text. logText chooses the path by the reply's
 * first four bytes. Binary replies go through decodeLog, which reads the header time and each
 * 24-byte record, then formats one column-aligned line per record using formatLogTime, the log
 * tables and padRight. Any other reply is cut at its first NUL and converted by deviceText.
 * logSelector maps the coprocessor number the user picks to the selector sent with the read.
 */
#include "ops/logdecoder.h"

#include "ops/logtables.h"
#include "ops/textcolumns.h"
#include "ops/wirebytes.h"
#include "session/devicetext.h"

#include <cstdio>
#include <ctime>

namespace ops {
namespace {

constexpr std::size_t kTaskNameSize = 9;

// Output longer than 255 characters is truncated by snprintf, and n is clamped to what fits in buf
// so append never reads past the text. A negative n appends nothing.
void appendLine(std::string& out, const char* format, auto... args)
{
    char buf[256];
    const int n = std::snprintf(buf, sizeof buf, format, args...);
    if (n > 0)
        out.append(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

// The 9-byte field holds no NUL when the name uses all nine characters.
std::string taskName(std::string_view field)
{
    // When there is no NUL, find gives npos and substr keeps all nine bytes.
    const std::size_t end = field.find('\0');
    const std::string_view name = field.substr(0, end);
    if (name.empty())
        return "---";
    return session::deviceText(name);
}

} // namespace

std::string formatLogTime(std::uint64_t nanoseconds)
{
    // Splits the nanoseconds into whole seconds and milliseconds: 1,700,000,000,123,456,789 ns
    // gives 1,700,000,000 s and 123 ms.
    const auto seconds = static_cast<std::time_t>(nanoseconds / 1000000000u);
    const auto millis = static_cast<int>(nanoseconds % 1000000000u / 1000000u);
    std::tm tm{};
    // If localtime_r fails, the fields are zeroed, which prints as "00/01/1900 00:00:00" followed
    // by the milliseconds.
    if (localtime_r(&seconds, &tm) == nullptr)
        tm = std::tm{};
    std::string out;
    appendLine(out, "%02d/%02d/%04d %02d:%02d:%02d.%03d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
               tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return out;
}

std::string decodeLog(std::string_view reply)
{
    std::string out = "CurrTime ";
    // The header time sits at offset 4, after the "HEX " marker; a reply shorter than the 12-byte
    // header shows time 0.
    out += formatLogTime(reply.size() >= kLogHeaderSize ? readLe64(reply, 4) : 0);
    out += "\r\n\r\n";
    // Only whole records are decoded: a reply of 12 + 50 bytes yields two records, and the last 2
    // bytes are ignored.
    for (std::size_t at = kLogHeaderSize; at + kLogRecordSize <= reply.size(); at += kLogRecordSize) {
        const std::string_view record = reply.substr(at, kLogRecordSize);
        const std::uint64_t time = readLe64(record, 0);
        // A zero time marks an unused slot, which is printed as a dashed line.
        if (time == 0) {
            out += "-------\r\n";
            continue;
        }
        // Record layout: time at bytes 0..7, task name at 8..16, source byte at 17, event at
        // 18..19, and two parameters at 20..23.
        const unsigned source = static_cast<unsigned char>(record[17]);
        const unsigned event = readLe16(record, 18);
        const unsigned p1 = readLe16(record, 20);
        const unsigned p2 = readLe16(record, 22);
        const std::string_view eventText = logEventText(event);

        out += formatLogTime(time);
        out += "  ";
        out += padRight(logSourceText(source), 14);
        out += "  ";
        out += padRight(taskName(record.substr(8, kTaskNameSize)), 12);
        out += ' ';
        // An empty event text, or one starting with "!" (the unknown-code fall-back among them),
        // gets the numeric code in brackets and no padding.
        if (!eventText.empty() && eventText.front() != '!') {
            out += padRight(eventText, 15);
            appendLine(out, "  %X  %X\r\n", p1, p2);
        } else {
            appendLine(out, "[%u] ", event);
            out += eventText;
            appendLine(out, "  %X  %X\r\n", p1, p2);
        }
    }
    return out;
}

std::string logTextFromDevice(std::string_view reply)
{
    return session::deviceText(reply.substr(0, reply.find('\0')));
}

std::string logText(std::string_view reply)
{
    if (reply.substr(0, 4) == "HEX ")
        return decodeLog(reply);
    return logTextFromDevice(reply);
}

std::uint32_t logSelector(unsigned listed, unsigned coprocessorCount)
{
    // Rotation applies only with exactly ten coprocessors: listed 1..8 become 3..10, and 9 and 10
    // become 1 and 2. Zero always passes through unchanged.
    if (coprocessorCount != 10 || listed == 0)
        return listed;
    return listed <= 8 ? listed + 2 : listed - 8;
}

} // namespace ops
