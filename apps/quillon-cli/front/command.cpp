/*
 * Keeps the commands that file-scope CommandRegistration objects add during static initialisation.
 * Listing returns a name-sorted copy. Lookup walks the registry in registration order and returns
 * a pointer into it; the first entry wins when two share a name.
 */
#include "front/command.h"

#include <algorithm>
#include <cstring>

namespace cli {
namespace {

// Function-local, so registrations from other translation units find it built.
std::vector<Command>& registry() {
    static std::vector<Command> list;
    return list;
}

}  // namespace

CommandRegistration::CommandRegistration(const Command& command) { registry().push_back(command); }

std::vector<Command> commands() {
    // Sorting a copy leaves the registry in registration order.
    std::vector<Command> list = registry();
    std::sort(list.begin(), list.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    return list;
}

const Command* findCommand(const std::string& name) {
    for (const Command& c : registry())
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace cli
