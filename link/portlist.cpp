/*
 * Lists serial ports by walking the sysfs tty directory. Entries without a device link are
 * skipped. Ports of the 8250 driver are opened and asked for their UART type, so unfitted legacy
 * slots drop out. Names are sorted with portNameLess before the device directory is prefixed.
 */
#include "link/portlist.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

namespace lnk {

namespace fs = std::filesystem;

namespace {

// The 8250 driver registers every legacy slot whether a UART is fitted or not; only asking
// the port tells them apart.
bool legacySlotIsEmpty(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return !(errno == EACCES || errno == EBUSY || errno == EPERM);
    serial_struct info{};
    // A failing TIOCGSERIAL or a type of PORT_UNKNOWN means no UART is behind the slot.
    const bool empty = ::ioctl(fd, TIOCGSERIAL, &info) != 0 || info.type == PORT_UNKNOWN;
    ::close(fd);
    return empty;
}

} // namespace

bool portNameLess(const std::string& a, const std::string& b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            // Compare by value: strip leading zeros, then length, then digits.
            std::string da = a.substr(i, ei - i), db = b.substr(j, ej - j);
            // Leading zeros go but one digit always stays, so "007" becomes "7" and "000" becomes
            // "0".
            da.erase(0, std::min(da.find_first_not_of('0'), da.size() - 1));
            db.erase(0, std::min(db.find_first_not_of('0'), db.size() - 1));
            // Fewer digits means a smaller number: "2" sorts before "10" by length alone.
            if (da.size() != db.size())
                return da.size() < db.size();
            if (da != db)
                return da < db;
            // Equal values such as "01" and "1" go on after each digit run.
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // When one name is a prefix of the other, the one with less left over sorts first; equal names
    // are not less.
    return a.size() - i < b.size() - j;
}

std::vector<std::string> EnumeratePorts(const std::string& sysClassTty, const std::string& devDir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(sysClassTty, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        if (!fs::exists(entry / "device", ec))
            continue;
        const std::string name = entry.filename().string();
        const fs::path driver = fs::read_symlink(entry / "device" / "driver", ec);
        // A failed read_symlink keeps the entry; the error is cleared so the loop condition does
        // not stop the walk.
        if (!ec && driver.filename() == "serial8250" && legacySlotIsEmpty(devDir + "/" + name))
            continue;
        ec.clear();
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), portNameLess);
    for (auto& n : names)
        n = devDir + "/" + n;
    return names;
}

} // namespace lnk
