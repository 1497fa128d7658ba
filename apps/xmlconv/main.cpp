// zelom-xmlconv: reads an XML configuration file and writes it again in Windows-1251 or UTF-8,
// through the same XML library as the programs (declaration, CR LF, two-space indentation).
//   zelom-xmlconv --to utf-8|windows-1251 [--input-cp1251] [--wrap] INPUT OUTPUT
// Exit codes: 0 done, 1 the file could not be read or written, 2 bad command line.

#include <cstdio>
#include <strings.h>

#include <cstring>
#include <string>

#include "xml/xml.h"

namespace {

const char* const kUsage =
    "Использование: zelom-xmlconv --to utf-8|windows-1251 [--input-cp1251] [--wrap] ВХОД ВЫХОД\n"
    "  --to utf-8         записать в UTF-8 (encoding=\"utf-8\")\n"
    "  --to windows-1251  записать в Windows-1251 (encoding=\"Windows-1251\")\n"
    "  --input-cp1251     файл без объявления кодировки читать как Windows-1251\n"
    "                     (иначе как UTF-8, пока объявление не скажет другое)\n"
    "  --wrap             переносить длинные списки атрибутов\n"
    "  ВЫХОД \"-\" означает стандартный вывод.\n";

// Returns 2, so a caller can end main with `return usageError(...)`; the reason goes first and the
// whole usage text follows, both on standard error.
int usageError(const char* text) {
  std::fprintf(stderr, "zelom-xmlconv: %s\n%s", text, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string to, input, output;
  bool assumeUtf8 = true;
  bool wrap = false;
  // Options and file names may come in any order: the first argument that is not an option is the
  // input and the second the output. A lone "-" counts as a file name, not an option.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // A "--to" given as the last argument has no value, so it falls through to the dash test and
    // is reported as an unknown option. A repeated "--to" keeps the last value.
    if (arg == "--to" && i + 1 < argc) {
      to = argv[++i];
    } else if (arg == "--input-cp1251") {
      assumeUtf8 = false;
    } else if (arg == "--wrap") {
      wrap = true;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return usageError(("неизвестный параметр " + arg).c_str());
    } else if (input.empty()) {
      input = arg;
    } else if (output.empty()) {
      output = arg;
    } else {
      return usageError("лишний аргумент");
    }
  }
  if (input.empty() || output.empty()) return usageError("нужны входной и выходной файлы");
  bool utf8;
  // Case is ignored, so "UTF-8" and "CP1251" are accepted too. When no "--to" was given, `to` is
  // empty, matches none of the names, and the run ends with exit code 2.
  if (strcasecmp(to.c_str(), "utf-8") == 0 || strcasecmp(to.c_str(), "utf8") == 0) utf8 = true;
  else if (strcasecmp(to.c_str(), "windows-1251") == 0 || strcasecmp(to.c_str(), "cp1251") == 0) utf8 = false;
  else return usageError("укажите --to utf-8 или --to windows-1251");

  xml::XmlDocument doc;
  const xml::XmlLoadStatus status = xml::loadFile(doc, input, assumeUtf8);
  // A system error is checked first: then there is no parse result, only an errno value for
  // strerror.
  if (status.systemError != 0) {
    std::fprintf(stderr, "zelom-xmlconv: %s: %s\n", input.c_str(), std::strerror(status.systemError));
    return 1;
  }
  if (!status.parsed) {
    // The error is reported as a line number and a numeric code.
    std::fprintf(stderr, "zelom-xmlconv: %s: Строка %u, код %u\n", input.c_str(), status.line,
                 static_cast<unsigned>(status.error));
    return 1;
  }
  // Only the output encoding changes; the document itself is written back unchanged.
  doc.utf8 = utf8;
  if (output == "-") {
    const std::string text = xml::writeToString(doc, wrap);
    // A short write to standard output gives exit code 1 without a message.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
  }
  // saveFile returns 0 on success; anything else is an errno value.
  if (const int error = xml::saveFile(doc, output, wrap)) {
    std::fprintf(stderr, "zelom-xmlconv: %s: %s\n", output.c_str(), std::strerror(error));
    return 1;
  }
  return 0;
}
