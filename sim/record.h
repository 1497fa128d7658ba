#pragma once
// The simulator's record of what it received: one text line per event, kept in memory for
// in-process tests and, when a path is given, appended to a file as it happens.
// Line forms (docs/simulator.md):
//   open tcp | open pty | close tcp
//   frame kind=C code=2010 value=0 extra=0 bytes=AA5543DA0700000000000061
//   handshake byte=e               (a byte received while the device sent a download)
//   garbage length=3               (bytes dropped while looking for a frame)
//   upload code=1015 extra=0 length=4096 fnv1a=...   (or upload-refused / upload-broken)
//   drop

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "link/frame.h"

namespace sim {

// 64-bit FNV-1a of the bytes, the hash uploads are recorded with.
std::uint64_t fnv1a64(const std::string& bytes);

class Record {
public:
    Record() = default;
    ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // Also write every line to path (truncated first). False when it cannot be opened.
    bool openFile(const std::string& path);

    void add(const std::string& line);
    // The frame's fields and its 12 bytes as they came.
    void addFrame(const lnk::Frame& frame, const std::uint8_t* bytes);
    void addHandshake(std::uint8_t byte);

    // Safe to call from another thread while the simulator runs.
    std::vector<std::string> lines() const;
    // The lines that start with prefix, e.g. "upload ".
    std::vector<std::string> linesStartingWith(const std::string& prefix) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::FILE* m_file = nullptr;
};

} // namespace sim
