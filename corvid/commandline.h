#pragma once
// CommandLine: the difference tool's arguments, read the way its dialog reads them.

#include <string>
#include <vector>

#include "corvid/options.h"

namespace corvid {

class CommandLine {
 public:
  // Reads the arguments after the program name into options (flags "-difattr", "-utf8" and
  // "-sadd" start cleared; paths keep their earlier values). An argument shorter than three
  // characters ends the reading and cancels the automatic modes; unknown ones are ignored.
  static CommandLine parse(const std::vector<std::string>& arguments, Options options = {});

  const Options& options() const { return m_options; }
  // The reading ended at a short argument.
  bool stoppedEarly() const { return m_stoppedEarly; }
  // "-acmp" or "-adiff" was given and the reading did not stop early.
  bool automatic() const;

  // The help text of the about box, lines ended by eol ("\r\n" in the window, "\n" on a
  // terminal). UTF-8.
  static std::string helpText(const char* eol);

 private:
  Options m_options;
  bool m_stoppedEarly = false;
};

}  // namespace corvid
