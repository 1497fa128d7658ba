/*
 * Parses the unattended command line into BatchSettings and an ordered BatchTask list. The first
 * argument must be -a with the address. The others are flags, -c settings, or -e and -w tasks,
 * whose letter is looked up in kBatchTaskKinds for the code and caption. Parsing stops at the
 * first bad argument and leaves it in error.argument; on success the error is cleared.
 */
#include "ops/batchcommandline.h"

#include <cstddef>

namespace ops {

// Each letter has one erase command and one write command, each with its own caption.
const std::array<BatchTaskKind, 7> kBatchTaskKinds = {{
        {'c', 2207, "Удаление программы сопроцессора", 1022, "Прошивка программы сопроцессора"},
        {'d', 2203, "Удаление диагностики", 1014, "Прошивка диагностики"},
        {'f', 2202, "Удаление программатора", 1013, "Прошивка программатора"},
        {'g', 2206, "Удаление программатора сопроцессора", 1021, "Прошивка программатора сопроцессора"},
        {'i', 2205, "Удаление образа диска", 1016, "Прошивка образа диска"},
        {'m', 2204, "Удаление основной программы", 1015, "Прошивка основной программы"},
        {'z', 2201, "Удаление заводской конфигурации", 1012, "Прошивка заводской конфигурации"},
}};

namespace {

// Searches in table order and returns nullptr for a letter the table lacks.
const BatchTaskKind* findKind(char letter) {
    for (const BatchTaskKind& k : kBatchTaskKinds)
        if (k.letter == letter) return &k;
    return nullptr;
}

// Leading decimal digits; anything else ends the number. Saturates at the
// 16-bit maximum rather than wrapping, so "-cr70000" does not become 4464.
std::uint16_t decimalValue(const std::string& text) {
    // An empty or non-numeric value gives 0. So "-cp" alone sets no pause, and "-crx" sets zero
    // attempts.
    std::uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = v * 10 + static_cast<std::uint32_t>(c - '0');
        if (v > 0xFFFF) return 0xFFFF;
    }
    return static_cast<std::uint16_t>(v);
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, BatchSettings& settings,
                                            std::vector<BatchTask>& tasks, CommandLineError& error) {
    // Set before any check, so even a failed parse marks the settings as batch.
    settings.batchMode = true;
    tasks.clear();
    error = {};
    // Without a leading -a nothing else is read. error.argument then holds that first argument, or
    // is empty when there are no arguments.
    if (args.empty() || args[0].compare(0, 2, "-a") != 0) {
        error.argument = args.empty() ? std::string() : args[0];
        return false;
    }
    // The address is everything after -a and may be empty. The defaults are reset here, so values
    // from an earlier parse do not carry over.
    settings.address = args[0].substr(2);
    settings.restartAfterRun = false;
    settings.exitAfterRun = false;
    settings.attempts = 3;
    settings.pauseSeconds = 5;

    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Set before each check, so any failure return names the argument that caused it.
        error.argument = arg;
        if (arg == "-restart") {
            settings.restartAfterRun = true;
            continue;
        }
        if (arg == "-exit") {
            settings.exitAfterRun = true;
            continue;
        }
        if (arg == "-defrag") {
            tasks.push_back({kDefragmentCode, "", "Дефрагментация FLASH"});
            continue;
        }
        // Arguments such as "-c" or "-w" with no letter are rejected; every remaining option reads
        // a letter at index 2.
        if (arg.size() < 3) return false;
        const std::string option = arg.substr(0, 2);
        const char letter = arg[2];
        const std::string value = arg.substr(3);
        if (option == "-c") {
            // Other letters after -c are accepted and ignored.
            if (letter == 'p') settings.pauseSeconds = decimalValue(value);
            else if (letter == 'r') settings.attempts = decimalValue(value);
        } else if (option == "-e") {
            const BatchTaskKind* kind = findKind(letter);
            if (!kind) {
                error.letterOutsideTable = true;
                return false;
            }
            tasks.push_back({kind->eraseCode, "", kind->eraseCaption});
        } else if (option == "-w") {
            // -w needs a path after the letter: "-wmfirmware.bin" gives letter m and path
            // firmware.bin. -e ignores any text after its letter.
            if (value.empty()) return false;
            const BatchTaskKind* kind = findKind(letter);
            if (!kind) {
                error.letterOutsideTable = true;
                return false;
            }
            tasks.push_back({kind->writeCode, value, kind->writeCaption});
        } else {
            return false;
        }
    }
    // Cleared again, so a successful parse leaves no argument named.
    error = {};
    return true;
}

}  // namespace ops
