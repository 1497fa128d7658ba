#pragma once
// The values the difference tool works with: paths and check boxes of its dialog, filled from
// the command line or the window. Paths are UTF-8 file names as the user gave them.

#include <string>

namespace corvid {

struct Options {
  std::string sourcePath;      // "-m", "Исходный файл"
  std::string changedPath;     // "-c", "Измененный файл"
  std::string itemsPath;       // "-i", "Обрабатываемые элементы"; empty skips the items passes
  std::string diffCreatePath;  // "-d", "Файл различий" of "Сравнить файлы"
  std::string diffApplyPath;   // "-d", "Файл различий" of "Применить различия"
  std::string resultPath;      // "-r", "Файл результата"
  bool utf8 = false;             // "-utf8": write UTF-8 files
  bool removeBeforeAdd = false;  // "-sadd"
  bool attributesOnly = false;   // "-difattr"
  bool autoCreate = false;       // "-acmp"
  bool autoApply = false;        // "-adiff"
};

}  // namespace corvid
