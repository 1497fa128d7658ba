// Ctrl-C as the Cancel button: the first SIGINT (or SIGTERM) only marks the
// run as cancelled, so every wait ends through the progress sink and the
// link is closed properly; a second one ends the program at once.
#pragma once

namespace cli {

void installInterruptHandler();
bool interrupted();
void clearInterrupt();  // tests
void raiseInterrupt();  // tests and the terminal prompt

}  // namespace cli
