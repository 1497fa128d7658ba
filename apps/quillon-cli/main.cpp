// quillon-cli: the programmer without a window. Wires the terminal front end
// and hands the arguments to the dispatcher; see front/app.h.
#include <string>
#include <vector>

#include "front/app.h"
#include "front/interrupt.h"

int main(int argc, char** argv) {
    cli::installInterruptHandler();
    cli::Frontend front;
    return cli::runQuillonCli(front, std::vector<std::string>(argv + 1, argv + argc));
}
