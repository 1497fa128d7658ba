// *Send file*: reads a file from the PC, checks it against the device's match
// text and transfers it with the upload of the frame layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace session { class CMyBaseConnect; }

namespace ops {

// Sends the whole file with the write code. With a match text the file must
// pass the match check, or the user must agree to write it anyway (the header
// then carries the override code); "~~~~~" sends the override code without a
// question. Errors are reported through the session's progress sink: "Нет
// файла!" for an empty path, "Нет файла " + path when it cannot be read.
bool SendFile(session::CMyBaseConnect& session, std::uint16_t writeCode, const std::string& path,
              std::optional<std::string_view> matchText);

// Status "Передача файла", SendFile, then the completion wait with
// completionText as its status line.
bool SendFileAndWait(session::CMyBaseConnect& session, std::uint16_t writeCode, const std::string& path,
                     std::optional<std::string_view> matchText, const char* completionText);

// The file's bytes, or nothing when it is not a readable regular file.
std::optional<std::string> readWholeFile(const std::string& path);

} // namespace ops
