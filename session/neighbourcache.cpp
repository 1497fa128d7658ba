/*
 * Deletes one dynamic IPv4 neighbour entry over a route netlink socket, using two exchanges on the
 * same socket. First a dump request, walked by findEntry, finds which interface holds the address.
 * Then a delete request names that interface and the address, and its acknowledgement decides the
 * result. NetlinkSocket owns the descriptor and gives each receive at most half a second, so a
 * silent kernel ends the search instead of blocking. Permanent and no-ARP entries are passed over,
 * and any failure on the way returns false.
 */
#include "session/neighbourcache.h"

#include <arpa/inet.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace session {

namespace {

// The wait for each datagram in receive; an empty result after it ends the dump walk as if the
// dump were done.
constexpr int kReplyWaitMs = 500;

class NetlinkSocket {
public:
    // The descriptor is -1 when socket fails; ok() reports that and the destructor then skips
    // closing.
    NetlinkSocket() : m_fd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    ~NetlinkSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;

    bool ok() const { return m_fd >= 0; }
    bool send(const void* message, std::size_t size)
    {
        // A zeroed sockaddr_nl, with nl_pid 0, addresses the kernel itself.
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        return sendto(m_fd, message, size, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
               static_cast<ssize_t>(size);
    }
    // One datagram, or an empty buffer when nothing came in time.
    std::vector<char> receive()
    {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, kReplyWaitMs) <= 0)
            return {};
        // Each recv takes one datagram into 32768 bytes; the buffer is then shrunk to what came,
        // and an error or empty read gives an empty buffer, which callers treat like a time-out.
        std::vector<char> buffer(32768);
        const ssize_t n = recv(m_fd, buffer.data(), buffer.size(), 0);
        buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return buffer;
    }

private:
    int m_fd;
};

// found stays false and ifindex 0 when no matching entry turned up.
struct Entry {
    bool found = false;
    int ifindex = 0;
};

// Walks the neighbour dump for the first dynamic IPv4 entry of the address.
Entry findEntry(NetlinkSocket& nl, in_addr address)
{
    // A header followed directly by a zeroed ndmsg; only the family is set, so the dump covers
    // every IPv4 neighbour on every interface.
    struct {
        nlmsghdr header;
        ndmsg body;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.body.ndm_family = AF_INET;
    if (!nl.send(&request, sizeof request))
        return {};

    Entry entry;
    // A dump can span many datagrams; receiving goes on until NLMSG_DONE, an error message, a
    // malformed header or a time-out.
    for (;;) {
        std::vector<char> reply = nl.receive();
        if (reply.empty())
            return entry;
        // NLMSG_OK compares signed with unsigned; walk the datagram by hand.
        for (std::size_t at = 0, next = 0; at + sizeof(nlmsghdr) <= reply.size(); at = next) {
            const auto* h = reinterpret_cast<const nlmsghdr*>(reply.data() + at);
            // A length below the header size or past the datagram's end stops the walk with
            // whatever has been found so far.
            if (h->nlmsg_len < sizeof(nlmsghdr) || h->nlmsg_len > reply.size() - at)
                return entry;
            next = at + NLMSG_ALIGN(h->nlmsg_len);
            if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR)
                return entry;
            // After the first match the rest of the dump is still read to its end, so no leftover
            // dump datagram sits ahead of the later acknowledgement on this socket.
            if (h->nlmsg_type != RTM_NEWNEIGH || entry.found)
                continue;
            const auto* nd = static_cast<const ndmsg*>(NLMSG_DATA(h));
            // Entries marked permanent or no-ARP are never chosen; only learned ones are flushed.
            if (nd->ndm_family != AF_INET || (nd->ndm_state & (NUD_PERMANENT | NUD_NOARP)))
                continue;
            // RTM_PAYLOAD gives the bytes after the ndmsg, which RTA_OK and RTA_NEXT count down
            // while stepping through the attributes.
            int attrLength = static_cast<int>(RTM_PAYLOAD(h));
            for (auto* a = reinterpret_cast<const rtattr*>(RTM_RTA(nd)); RTA_OK(a, attrLength);
                 a = RTA_NEXT(a, attrLength)) {
                // Only a destination attribute of exactly 4 bytes equal to the target matches.
                if (a->rta_type == NDA_DST && RTA_PAYLOAD(a) == sizeof(in_addr) &&
                    std::memcmp(RTA_DATA(a), &address, sizeof address) == 0) {
                    entry.found = true;
                    entry.ifindex = nd->ndm_ifindex;
                }
            }
        }
    }
}

} // namespace

bool flushNeighbour(const std::string& address)
{
    in_addr target{};
    // inet_aton takes the whole text, so "10.0.0.5:8080" is no address at all.
    if (address.empty() || inet_aton(address.c_str(), &target) == 0)
        return false;
    NetlinkSocket nl;
    if (!nl.ok())
        return false;
    // The delete request must name the interface, which only the dump reveals.
    const Entry entry = findEntry(nl, target);
    if (!entry.found)
        return false;

    // Header, ndmsg naming the interface, then one NDA_DST attribute whose rta_len of
    // RTA_LENGTH(4) covers its own header and the 4-byte address with no padding.
    struct {
        nlmsghdr header;
        ndmsg body;
        rtattr dstHeader;
        in_addr dst;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_DELNEIGH;
    // NLM_F_ACK makes the kernel answer with an NLMSG_ERROR message even on success, which is what
    // the final check reads.
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK;
    request.header.nlmsg_seq = 2;
    request.body.ndm_family = AF_INET;
    request.body.ndm_ifindex = entry.ifindex;
    request.dstHeader.rta_type = NDA_DST;
    request.dstHeader.rta_len = RTA_LENGTH(sizeof(in_addr));
    request.dst = target;
    if (!nl.send(&request, sizeof request))
        return false;
    // The acknowledgement carries 0, or -EPERM without CAP_NET_ADMIN.
    const std::vector<char> ack = nl.receive();
    // A reply too short to hold a header and an nlmsgerr fails, as does a time-out (empty reply).
    if (ack.size() < NLMSG_LENGTH(sizeof(nlmsgerr)))
        return false;
    const auto* h = reinterpret_cast<const nlmsghdr*>(ack.data());
    // Success only when the reply is an NLMSG_ERROR whose error field is 0.
    return h->nlmsg_type == NLMSG_ERROR && static_cast<const nlmsgerr*>(NLMSG_DATA(h))->error == 0;
}

} // namespace session
