// Best-effort removal of a device's entry from the system's IPv4 neighbour
// (ARP) table, so the kernel resolves its hardware address afresh: a device
// swapped on the same address would otherwise be unreachable for minutes.
#pragma once

#include <string>

namespace session {

// Deletes the first dynamic neighbour entry for the address over rtnetlink.
// Quietly does nothing when the text is not a plain dotted address (one with
// ":port" included), when there is no such entry, or without CAP_NET_ADMIN.
// Returns true when an entry was deleted.
bool flushNeighbour(const std::string& address);

} // namespace session
