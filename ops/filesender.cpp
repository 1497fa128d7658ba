/*
 * Reads a firmware file whole from disk and passes it to the session's upload, with an optional
 * match check against the device first. SendFile works out the header parameter: zero normally, or
 * the override code when the no-check text is given or the user accepts a file that does not
 * match. SendFileAndWait sets a status line first and, only after a successful send, waits for the
 * device's completion.
 */
#include "ops/filesender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "ops/imagekind.h"
#include "ops/matchcheck.h"
#include "session/mybaseconnect.h"

namespace ops {

namespace {

const char* const kNotForThisDevice = "\r\n\r\nПрошивка не соответствует этому устройству!";

} // namespace

std::optional<std::string> readWholeFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> bytes;
    struct stat st{};
    // A folder or a device node opens but is no image.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::string data;
        char chunk[65536];
        ssize_t n = 0;
        // Reads until end of file; a read error leaves n negative, so bytes stays empty and the
        // caller treats the file as unreadable.
        while ((n = read(fd, chunk, sizeof chunk)) > 0)
            data.append(chunk, static_cast<std::size_t>(n));
        if (n == 0)
            bytes = std::move(data);
    }
    close(fd);
    return bytes;
}

bool SendFile(session::CMyBaseConnect& session, std::uint16_t writeCode, const std::string& path,
              std::optional<std::string_view> matchText)
{
    lnk::CProgressSink& progress = session.progress();
    progress.startTimer(100);
    if (path.empty()) {
        progress.reportError("Нет файла!");
        return false;
    }
    const std::optional<std::string> file = readWholeFile(path);
    // The upload counts bytes in 32 bits.
    if (!file || file->size() > std::numeric_limits<std::uint32_t>::max()) {
        progress.reportError("Нет файла " + path);
        return false;
    }

    std::uint16_t parameter = 0;
    // Without a match text no check runs and the parameter stays zero.
    if (matchText) {
        if (*matchText == kNoHardwareCheck)
            parameter = kOverrideCode;
        if (!matchCheck(*matchText, *file)) {
            // If the user declines, the mismatch is reported and nothing is sent.
            if (!session.prompt().askYesNo(path + kNotForThisDevice + "\r\nВсе равно прошить?", false)) {
                progress.reportError(path + kNotForThisDevice);
                return false;
            }
            parameter = kOverrideCode;
        }
    }
    // The size cast is exact because sizes above 32 bits were refused earlier.
    return session.send().SendData(writeCode, reinterpret_cast<const std::uint8_t*>(file->data()),
                                   static_cast<std::uint32_t>(file->size()), parameter);
}

bool SendFileAndWait(session::CMyBaseConnect& session, std::uint16_t writeCode, const std::string& path,
                     std::optional<std::string_view> matchText, const char* completionText)
{
    session.progress().setStatus("Передача файла");
    if (!SendFile(session, writeCode, path, matchText))
        return false;
    return session.send().WaitCompletion(completionText, writeCode);
}

} // namespace ops
