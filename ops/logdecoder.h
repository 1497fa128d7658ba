#pragma once
// The device's system log as text. A reply starting with "HEX " is the binary form
// (u64 device time in ns since 1970 UTC, then 24-byte records, little-endian);
// anything else is the log already as Windows-1251 text. Results are UTF-8 with
// CR LF line ends; times are shown in the PC's local time zone (TZ).

#include <cstdint>
#include <string>
#include <string_view>

namespace ops {

constexpr std::size_t kLogHeaderSize = 12;
constexpr std::size_t kLogRecordSize = 24;

// Decodes a binary reply; bytes after the last whole record are ignored.
std::string decodeLog(std::string_view reply);
// A log the device sent as text: up to its first NUL (all of it when there is none).
std::string logTextFromDevice(std::string_view reply);
// Either of the above, by the reply's first four bytes.
std::string logText(std::string_view reply);
// "dd/mm/yyyy hh:mm:ss.mmm" of a time in ns since 1970 UTC, in local time.
std::string formatLogTime(std::uint64_t nanoseconds);

// The log selector sent for coprocessor `listed` (1..count as the user sees them).
// A device with exactly 10 coprocessors numbers them rotated by two.
std::uint32_t logSelector(unsigned listed, unsigned coprocessorCount);

} // namespace ops
