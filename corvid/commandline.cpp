/*
 * Turns the difference tool's argument list into Options. Exact flags are tested first, then
 * two-letter prefixes whose remainder is a path, and the reading stops at the first argument under
 * three characters.
 */
#include "corvid/commandline.h"

namespace corvid {

namespace {

// Characters, not bytes: a two-letter argument with a Cyrillic letter still stops the reading.
std::size_t characters(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) {
    // UTF-8 continuation bytes (10xxxxxx) are not counted. For example, "-я" is three bytes but
    // two characters.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments, Options options) {
  CommandLine line;
  // These flags are cleared whatever the caller passed. Paths keep their incoming values.
  options.attributesOnly = false;
  options.utf8 = false;
  options.removeBeforeAdd = false;
  options.autoCreate = false;
  options.autoApply = false;
  for (const std::string& arg : arguments) {
    // The arguments before this one stay applied.
    if (characters(arg) < 3) {
      line.m_stoppedEarly = true;
      break;
    }
    if (arg == "-acmp") {
      options.autoCreate = true;
    } else if (arg == "-adiff") {
      options.autoApply = true;
    } else if (arg == "-difattr") {
      options.attributesOnly = true;
    } else if (arg == "-utf8") {
      options.utf8 = true;
    } else if (arg == "-sadd") {
      options.removeBeforeAdd = true;
    } else {
      // For example, "-mold.xml" gives key "-m" and path "old.xml". Because exact flags are
      // matched first, "-difattr" is never read as a "-d" path.
      const std::string key = arg.substr(0, 2);
      const std::string path = arg.substr(2);
      if (key == "-m") {
        options.sourcePath = path;
      } else if (key == "-c") {
        options.changedPath = path;
      } else if (key == "-i") {
        options.itemsPath = path;
      } else if (key == "-d") {
        // A single "-d" serves both modes: the file the difference is written to and the file it
        // is applied from.
        options.diffCreatePath = path;
        options.diffApplyPath = path;
      } else if (key == "-r") {
        options.resultPath = path;
      }
    }
  }
  line.m_options = options;
  return line;
}

bool CommandLine::automatic() const {
  return !m_stoppedEarly && (m_options.autoCreate || m_options.autoApply);
}

std::string CommandLine::helpText(const char* eol) {
  static const char* const kLines[] = {
      "-m<PATH> - исходный файл",
      "-c<PATH> - сравниваемый файл",
      "-i<PATH> - файл обрабатываемых элементов",
      "-d<PATH> - файл различий",
      "-r<PATH> - файл результата",
      "",
      "-utf8    - сохранять результат в UTF-8",
      "-sadd    - при добавлении элементов предварительно удалять существующие",
      "-difattr - сравнивать атрибуты и записывать только разницу",
      "",
      "-acmp - автоматический режим сравнения и создания diff-файла",
      "    \"-m\" сравнить с \"-c\", применяя \"-i\". Результат записать в \"-d\"",
      "",
      "-adiff - автоматический режим применения diff-файла",
      "    Применить \"-d\" к \"-m\" и записать в \"-r\"",
  };
  std::string text;
  // Every line, empty ones included, gets eol, so the text ends with eol.
  for (const char* line : kLines) {
    text += line;
    text += eol;
  }
  return text;
}

}  // namespace corvid
