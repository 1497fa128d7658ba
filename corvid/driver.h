#pragma once
// Driver: the difference tool without its window. Loads and writes documents with the tool's
// messages and runs the create and apply operations in their order; the dialog and corvid-cli
// both drive this class.

#include <string>

#include "corvid/childindex.h"
#include "corvid/options.h"
#include "corvid/reporter.h"
#include "xml/xmldocument.h"

namespace corvid {

class Driver {
 public:
  enum class Outcome {
    Written,      // the output file was written
    LoadFailed,   // an input could not be opened or parsed; nothing was written
    WriteFailed,  // the output could not be written; an existing file is untouched
  };

  explicit Driver(Reporter& reporter) : m_reporter(reporter) {}

  // Reads and parses a file (UTF-8 assumed unless declared otherwise), then runs the load
  // hooks even when the parse failed. Reports "Ошибка открытия файла %s" or
  // "Ошибка открытия XML %s\r\nСтрока %u, код %u".
  bool loadDocument(const std::string& path, xml::XmlDocument& document);

  // Numbers the SVG processes and writes the document (UTF-8 or Windows-1251) through a
  // temporary file in the target's folder, renamed over the target only when complete.
  // Reports "Ошибка создания файла %s" when the file cannot be written; a writer failure
  // fails silently.
  bool writeDocument(const std::string& path, xml::XmlDocument& document, bool utf8);

  // Source and changed file into the difference file. announce: report "Выполнено" after a
  // successful write, as the button does.
  Outcome createDifference(const Options& options, bool announce);
  // Difference file applied to the source into the result file.
  Outcome applyDifference(const Options& options, bool announce);
  // The automatic mode: create when autoCreate, then apply when autoApply, without
  // "Выполнено". Stops at the first failure, so a stale difference file is never applied.
  Outcome runAutomatic(const Options& options);

  // Linear is the reference the indexed matching is checked against.
  void setMatching(Matching matching) { m_matching = matching; }

 private:
  Reporter& m_reporter;
  Matching m_matching = Matching::Indexed;
};

}  // namespace corvid
