#pragma once
// Reading the system log of the device or of one of its coprocessors. The log comes
// as one reply (code 1030) or as parts (1035 ... 1035, 1030) that are joined.

#include <cstdint>
#include <string>

namespace session { class CMyBaseConnect; }

namespace ops {

constexpr std::uint16_t kReadLogCommand = 2004;

struct MultiPartReply {
    bool ok = false;
    bool hasData = false;
    std::string data;        // the joined parts
    std::int64_t length = 0; // data length, or the value of a reply without data
};

// *Multi-part request*: command `code` with `value`. Failures are reported
// ("Нет ответа!", "Ошибка передачи!") through the session's progress sink.
MultiPartReply multiPartRequest(session::CMyBaseConnect& s, std::uint16_t code, std::uint32_t value);

struct LogRead {
    bool ok = false;
    bool empty = false; // the device has no log: there is nothing to show
    std::string text;   // UTF-8, CR LF lines, for the log viewer
};

// *Read log* as a whole operation (BeginOperation ... EndOperation). With
// `emptyNotice`, an empty log shows the warning "Нет данных".
LogRead readLog(session::CMyBaseConnect& s, std::uint32_t selector, bool emptyNotice);

} // namespace ops
