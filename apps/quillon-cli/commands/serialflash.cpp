// quillon-cli serial-flash DEVICE list | read FILE [PATH] | write FILE PATH | delete FILE:
// the five named files of the device's serial FLASH, as the window's dialog handles them.
#include <cstdio>
#include <cstdlib>

#include "ops/basedlgserialflash.h"
#include "ops/textcolumns.h"
#include "servicecommand.h"

namespace cli {
namespace {

constexpr const char* kName = "serial-flash";

// A file by its id (0-4) or its default name ("ssl.cert").
const ops::SerialFlashFile* fileNamed(const std::string& text)
{
    for (const ops::SerialFlashFile& f : ops::serialFlashFiles())
        if (text == f.defaultName || text == std::to_string(f.id))
            return &f;
    return nullptr;
}

std::string directoryText(const std::vector<ops::SerialFlashRow>& rows)
{
    const auto columns = ops::serialFlashColumns();
    // Character widths for a terminal: the dialog's widths are in dialog units.
    const std::size_t widths[] = {16, 10, 8, 8};
    std::string out;
    for (std::size_t i = 0; i < columns.size(); ++i)
        out += ops::padRight(columns[i].title, widths[i]);
    out += "  файл на ПК\n";
    for (const ops::SerialFlashRow& row : rows) {
        out += ops::padRight(row.file, widths[0]) + ops::padRight(row.address, widths[1]) +
               ops::padRight(row.length, widths[2]) + ops::padRight(row.crc, widths[3]);
        // The "файл на ПК" column shows the default name of the row's file.
        out += std::string("  ") + ops::serialFlashFile(row.id)->defaultName + "\n";
    }
    return out;
}

int runSerialFlash(Frontend& front, const std::vector<std::string>& args)
{
    DeviceOptions device;
    std::vector<std::string> rest;
    if (!takeDevice(front, kName, args, device, rest))
        return kExitUsage;
    bool yes = takeFlag(rest, "--yes");
    // takeFlag runs before the "||", so both spellings are always removed from `rest` even when
    // --yes was already found.
    yes = takeFlag(rest, "-y") || yes;
    // With no action, the command lists.
    if (rest.empty())
        rest.push_back("list");
    const std::string action = rest.front();
    const std::size_t operands = rest.size() - 1;
    // The file is looked up before the action is known. It is null when there is no operand or
    // when the name or number is unknown.
    const ops::SerialFlashFile* file = operands >= 1 ? fileNamed(rest[1]) : nullptr;
    if (action == "list") {
        if (operands != 0)
            return usageError(front, kName, "list takes no arguments");
    } else if (action == "read" || action == "write" || action == "delete") {
        // read takes a file and an optional path, write takes exactly a file and a path, and
        // delete takes only a file. For example, "write 2" has one operand and is rejected.
        const std::size_t most = action == "delete" ? 1 : 2;
        if (operands < 1 || operands > most || (action == "write" && operands != 2))
            return usageError(front, kName, "wrong number of arguments for " + action);
        if (!file)
            return usageError(front, kName, "no serial FLASH file " + rest[1] + " (0-4 or its name)");
        // A writeCode of 0 marks a file that cannot be written from the PC.
        if (action == "write" && file->writeCode == 0)
            return usageError(front, kName, std::string(file->defaultName) + " cannot be written");
    } else {
        return usageError(front, kName, "unknown action " + action);
    }

    // A path given here answers the dialog's file chooser without asking. A read without a path
    // uses the file's default name.
    AnsweringPrompt prompt(front.prompt(), yes);
    if (action == "read")
        prompt.setFile(operands == 2 ? rest[2] : std::string(file->defaultName));
    if (action == "write")
        prompt.setFile(rest[2]);
    CliSession s(front);
    s.setPrompt(&prompt);
    s.useDevice(device);
    if (!connectDevice(s, front))
        return kExitFailed;

    ops::CBaseDlgSerialFlash flash(s);
    const unsigned errors = front.errorsShown();
    bool ok = false;
    // Only a read leaves the directory unprinted. List, write and delete print whatever directory
    // `flash` holds, if it has any rows.
    bool list = true;
    if (action == "list") {
        ok = flash.readDirectory(false);
    } else if (action == "read") {
        ok = flash.saveFileToPc(file->id);
        list = false;
    } else if (action == "write") {
        ok = flash.writeFileFromPc(file->id);
    } else {
        ok = flash.deleteFile(file->id);
    }
    front.view().finishLine();
    s.CloseLink();
    // When the user declined, no failure caption is added, but the run still exits with
    // kExitFailed.
    if (!ok && !prompt.declined()) {
        // The operation's own caption names what was not done.
        const char* verb = action == "read" ? "Запрос файла " : action == "write" ? "Передача файла " : "Удаление файла ";
        // `file` is null only for list, which gets the caption "Запрос файлов".
        explainSilentFailure(front, errors, file ? verb + std::string(file->captionWord) : "Запрос файлов");
    }
    // After a write or a delete the dialog shows the list read again; so does the terminal.
    if (list && !flash.rows().empty())
        std::fputs(directoryText(flash.rows()).c_str(), front.out());
    return ok ? kExitOk : kExitFailed;
}

const CommandRegistration registration({
    kName,
    "<device> [list | read <file> [<path>] | write <file> <path> | delete <file>] [--yes]",
    "the files of the serial FLASH: list them, save one to the PC, write config.xml,\n"
    "      password.xml or ssl.cert from the PC, delete one. <file> is its name or number 0-4;\n"
    "      questions are asked on the terminal, --yes answers them",
    runSerialFlash,
});

}  // namespace
}  // namespace cli
