#pragma once
// Reporter: how the difference tool's driver reaches the user. The dialog shows message boxes,
// corvid-cli writes to standard error, tests record the texts. Texts are UTF-8; file names in
// them are as the user gave them.

#include <string>

namespace corvid {

class Reporter {
 public:
  virtual ~Reporter() = default;
  // A failure (error icon), e.g. "Ошибка открытия файла %s". May hold "\r\n".
  virtual void error(const std::string& text) = 0;
  // "Выполнено" (information icon) after an operation started by hand.
  virtual void information(const std::string& text) = 0;
};

}  // namespace corvid
