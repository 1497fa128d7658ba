/*
 * Runs the actions of the serial FLASH files dialog on the session. Each action looks up the file
 * entry by id, asks the user through the prompt if needed, and wraps the device exchange in
 * BeginOperation and EndOperation under a progress caption. Reading the directory replaces m_rows
 * and notifies the derived window through onRowsChanged and onDirectoryData. A write from the PC,
 * and any delete, reread the directory afterwards. The directory and file requests both expect
 * reply code 2216.
 */
#include "ops/basedlgserialflash.h"

#include "ops/filesender.h"
#include "session/mybaseconnect.h"

#include <cstdio>

namespace ops {
namespace {

constexpr std::uint16_t kDirectoryRequest = 2208;
constexpr std::uint16_t kFileRequest = 2209;
constexpr std::uint16_t kDeleteCommand = 2210;
constexpr std::uint16_t kFileReply = 2216;

// False when the file cannot be opened, when fewer bytes were written than asked, or when fclose
// fails; fclose can still flush buffered data.
bool writeWholeFile(const std::string& path, const char* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

} // namespace

bool CBaseDlgSerialFlash::readDirectory(bool quiet)
{
    // The list is emptied and announced before the request. A failed request therefore leaves the
    // window with no rows rather than stale ones.
    m_rows.clear();
    onRowsChanged();
    if (!quiet)
        m_session.BeginOperation();
    m_session.progress().setCaption("Запрос файлов");
    std::int64_t size = 0;
    // size receives the byte count of the reply. A null result means no data came.
    const auto data = m_session.send().RequestData(kDirectoryRequest, 0, kFileReply, size);
    onDirectoryData(data != nullptr);
    if (!data) {
        // The caller of a quiet read ends its own operation.
        if (!quiet)
            m_session.EndOperation(true, false);
        return false;
    }
    // The reply is parsed as text of exactly size bytes.
    m_rows = serialFlashRows({reinterpret_cast<const char*>(data.get()), static_cast<std::size_t>(size)});
    onRowsChanged();
    if (!quiet)
        m_session.EndOperation(true, false);
    return true;
}

bool CBaseDlgSerialFlash::saveFileToPc(unsigned id)
{
    const SerialFlashFile* file = serialFlashFile(id);
    if (!file)
        return false;
    m_session.BeginOperation();
    m_session.progress().setCaption(std::string("Запрос файла ") + file->captionWord);
    std::int64_t size = 0;
    const auto data = m_session.send().RequestData(kFileRequest, id, kFileReply, size);
    // The operation ends before the file chooser opens, so the device exchange is over while the
    // user picks a path.
    m_session.EndOperation(true, false);
    if (!data)
        return false;

    const std::string path = m_session.prompt().chooseFile(file->defaultName, file->filter, true);
    if (path.empty())
        return false;
    auto length = static_cast<std::size_t>(size);
    const char* bytes = reinterpret_cast<const char*>(data.get());
    // One trailing NUL is dropped: a 10-byte reply ending in 0 is saved as 9 bytes.
    if (length > 0 && bytes[length - 1] == '\0')
        --length;
    if (!writeWholeFile(path, bytes, length)) {
        m_session.prompt().messageBox("Ошибка открытия файла!", session::Icon::Error);
        return false;
    }
    return true;
}

bool CBaseDlgSerialFlash::writeFileFromPc(unsigned id)
{
    const SerialFlashFile* file = serialFlashFile(id);
    // A writeCode of 0 marks a file that cannot be written from the PC.
    if (!file || file->writeCode == 0)
        return false;
    session::CPrompt& prompt = m_session.prompt();
    if (!prompt.askYesNo(std::string("Передать файл ") + file->captionWord + " в последовательную FLASH?", false))
        return false;
    const std::string path = prompt.chooseFile(file->defaultName, file->filter, false);
    if (path.empty())
        return false;

    m_session.BeginOperation();
    m_session.progress().setCaption(std::string("Передача файла ") + file->captionWord);
    const bool ok = SendFileAndWait(m_session, file->writeCode, path, std::nullopt, "Запись во FLASH");
    m_session.EndOperation(ok, true);
    // Only a successful write rereads the directory, as its own non-quiet operation.
    if (ok)
        readDirectory(false);
    return ok;
}

bool CBaseDlgSerialFlash::deleteFile(unsigned id)
{
    const SerialFlashFile* file = serialFlashFile(id);
    if (!file)
        return false;
    if (!m_session.prompt().askYesNo(std::string("Удалить файл ") + file->captionWord + " в последовательной FLASH?",
                                     false))
        return false;

    m_session.BeginOperation();
    m_session.progress().setCaption(std::string("Удаление файла ") + file->captionWord);
    // A 10 ms pause comes before the command, as it does for batch commands.
    m_session.timing().pause(10);
    bool ok = m_session.send().Command(kDeleteCommand, id);
    if (ok)
        ok = m_session.send().WaitCompletion(nullptr, kDeleteCommand);
    m_session.EndOperation(ok, true);
    // The directory is reread even after a failed delete, so the list shows what the device now
    // holds.
    readDirectory(false);
    return ok;
}

} // namespace ops
