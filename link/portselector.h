#pragma once
// The data behind the port and speed lists of the main panel, free of any toolkit: the window
// shows entries() and reports the user's choice with setPortIndex()/setSpeedIndex().

#include <cstdint>
#include <string>
#include <vector>

namespace lnk {

class CPortSelector {
public:
    struct Entry {
        std::string text;
        std::uint32_t value; // speeds: the rate; ports: the position in the list
    };

    // Ports as given (device paths), the first selected; speeds 57600, 115200, 230400 with
    // 115200 selected.
    void fill(const std::vector<std::string>& ports);
    // Selects the first port whose text begins with `name` (letter case ignored) and, when
    // `rate` is not 0, the speed found the same way; what is not found keeps its selection.
    void select(const std::string& name, std::uint32_t rate);
    // The selected port text and rate; false unless both lists have a selection.
    bool read(std::string& port, std::uint32_t& rate) const;

    const std::vector<Entry>& ports() const { return m_ports; }
    const std::vector<Entry>& speeds() const { return m_speeds; }
    int portIndex() const { return m_port; }
    int speedIndex() const { return m_speed; }
    void setPortIndex(int index) { m_port = index >= 0 && index < static_cast<int>(m_ports.size()) ? index : -1; }
    void setSpeedIndex(int index) { m_speed = index >= 0 && index < static_cast<int>(m_speeds.size()) ? index : -1; }

private:
    std::vector<Entry> m_ports;
    std::vector<Entry> m_speeds;
    int m_port = -1;
    int m_speed = -1;
};

} // namespace lnk
