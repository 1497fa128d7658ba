/*
 * Keeps the port and speed lists with one selected index each. fill resets both lists, select
 * finds saved names by case-insensitive prefix, and read gives the chosen pair only when both
 * indices are set.
 */
#include "link/portselector.h"

#include <cctype>

namespace lnk {

namespace {

// Returns the first entry whose text starts with prefix, ignoring case, or -1; an empty prefix
// matches the first entry.
int findPrefix(const std::vector<CPortSelector::Entry>& entries, const std::string& prefix)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& t = entries[i].text;
        if (t.size() < prefix.size())
            continue;
        bool same = true;
        for (std::size_t k = 0; k < prefix.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(t[k])) == std::tolower(static_cast<unsigned char>(prefix[k]));
        if (same)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

void CPortSelector::fill(const std::vector<std::string>& ports)
{
    m_ports.clear();
    for (std::size_t i = 0; i < ports.size(); ++i)
        m_ports.push_back({ports[i], static_cast<std::uint32_t>(i)});
    // With no ports the port selection is -1, so read returns false.
    m_port = m_ports.empty() ? -1 : 0;
    m_speeds = {{"57600", 57600}, {"115200", 115200}, {"230400", 230400}};
    // Index 1 is 115200.
    m_speed = 1;
}

void CPortSelector::select(const std::string& name, std::uint32_t rate)
{
    int port = findPrefix(m_ports, name);
    // Settings may hold a bare name ("ttyUSB0") where the list holds paths.
    if (port < 0 && !name.empty() && name.find('/') == std::string::npos)
        port = findPrefix(m_ports, "/dev/" + name);
    if (port >= 0)
        m_port = port;
    if (rate != 0) {
        // The rate is matched as a text prefix of the speed names, so 57600 selects index 0.
        const int speed = findPrefix(m_speeds, std::to_string(rate));
        if (speed >= 0)
            m_speed = speed;
    }
}

bool CPortSelector::read(std::string& port, std::uint32_t& rate) const
{
    if (m_port < 0 || m_speed < 0)
        return false;
    port = m_ports[static_cast<std::size_t>(m_port)].text;
    rate = m_speeds[static_cast<std::size_t>(m_speed)].value;
    return true;
}

} // namespace lnk
