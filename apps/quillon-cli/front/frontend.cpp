/*
 * Builds the front end from explicit streams, or from the standard ones, checking which are
 * terminals. Standard input is passed only when it is a terminal, so without one every question is
 * answered "No". Members initialise in declaration order, so the view exists before the prompt and
 * progress that hold a reference to it.
 */
#include "front/frontend.h"

#include <unistd.h>

namespace cli {

Frontend::Frontend(std::FILE* err, bool errIsTerminal, std::FILE* in, std::FILE* out)
    : m_view(err, errIsTerminal), m_prompt(m_view, in), m_progress(m_view), m_out(out) {}

Frontend::Frontend()
    : Frontend(stderr, ::isatty(STDERR_FILENO) == 1, ::isatty(STDIN_FILENO) == 1 ? stdin : nullptr, stdout) {}

}  // namespace cli
