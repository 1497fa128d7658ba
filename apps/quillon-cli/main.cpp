// quillon-cli: the programmer without a window. Wires the terminal front end
// and hands the arguments to the dispatcher; see front/app.h.
#include <sys/prctl.h>

#include <string>
#include <vector>

#include "front/app.h"
#include "front/interrupt.h"

int main(int argc, char** argv) {
    // The protocol's 1 ms pauses set the transfer rate; Linux's default 50 us
    // timer slack would stretch each of them by about 5 %.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    cli::installInterruptHandler();
    cli::Frontend front;
    return cli::runQuillonCli(front, std::vector<std::string>(argv + 1, argv + argc));
}
