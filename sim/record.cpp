/*
 * Keeps the record lines in memory under one mutex. Once a file is open, each line is also written
 * and flushed as it is added, so the file is up to date after every event. addFrame and
 * addHandshake turn their input into one line and pass it through add.
 */
#include "sim/record.h"

namespace sim {

std::uint64_t fnv1a64(const std::string& bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

Record::~Record()
{
    if (m_file)
        std::fclose(m_file);
}

bool Record::openFile(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    // Opening again closes the previous file, and lines already in memory are not copied into the
    // new one.
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "w");
    return m_file != nullptr;
}

void Record::add(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    m_lines.push_back(line);
    if (m_file) {
        std::fprintf(m_file, "%s\n", line.c_str());
        std::fflush(m_file);
    }
}

void Record::addFrame(const lnk::Frame& f, const std::uint8_t* bytes)
{
    char line[128];
    int n = 0;
    // Printable ASCII kinds are shown as the character, other kinds in hex. addHandshake uses the
    // same rule.
    if (f.kind >= 0x21 && f.kind < 0x7F)
        n = std::snprintf(line, sizeof line, "frame kind=%c", f.kind);
    else
        n = std::snprintf(line, sizeof line, "frame kind=0x%02X", f.kind);
    n += std::snprintf(line + n, sizeof line - n, " code=%u value=%u extra=%u bytes=", f.code, f.value, f.extra);
    // The 12 bytes follow as two hex digits each, with no separators.
    for (std::size_t i = 0; i < lnk::kFrameSize; ++i)
        n += std::snprintf(line + n, sizeof line - n, "%02X", bytes[i]);
    add(line);
}

void Record::addHandshake(std::uint8_t byte)
{
    char line[32];
    if (byte >= 0x21 && byte < 0x7F)
        std::snprintf(line, sizeof line, "handshake byte=%c", byte);
    else
        std::snprintf(line, sizeof line, "handshake byte=0x%02X", byte);
    add(line);
}

std::vector<std::string> Record::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<std::string> Record::linesStartingWith(const std::string& prefix) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& l : m_lines)
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}

void Record::clear()
{
    // Only the in-memory lines are cleared; the file keeps what was written.
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

} // namespace sim
