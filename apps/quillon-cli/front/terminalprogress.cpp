/*
 * Makes the Ctrl-C flag cancel the sink the first time isRunning is polled, and counts reported
 * errors for Frontend::errorsShown.
 */
#include "front/terminalprogress.h"

#include "front/interrupt.h"

namespace cli {

bool TerminalProgress::isRunning() {
    if (interrupted() && !cancelled()) cancel();
    return !cancelled();
}

void TerminalProgress::showError(const std::string& text) {
    ++m_errors;
    m_view.message(text, TerminalView::Kind::Error);
}

}  // namespace cli
