/*
 * Tests serial port discovery and the port-and-rate selector. Discovery runs on a sysfs-like tree
 * built in the temporary directory. The list therefore depends only on which tty entries have a
 * device directory and where a device's driver link points. The selector tests fill it with port
 * paths, choose by name and rate, and read the choice back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "link/portlist.h"
#include "link/portselector.h"

using namespace lnk;
namespace fs = std::filesystem;

TEST(EnumeratePorts, ListsTtysWithADeviceInNaturalOrder)
{
    // The process id keeps concurrent runs apart. The remove_all that follows clears what an
    // aborted run left behind.
    const fs::path root = fs::temp_directory_path() / ("zelom-ports-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path tty = root / "class" / "tty";
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyS0", "ttyACM0", "ttyUSB0", "ttyS1"})
        fs::create_directories(tty / name / "device");
    fs::create_directories(tty / "tty0");    // a console: no device behind it
    fs::create_directories(tty / "ptmx");
    // A legacy 8250 slot whose port cannot be opened is not offered.
    fs::create_directories(root / "drivers" / "serial8250");
    fs::create_symlink(root / "drivers" / "serial8250", tty / "ttyS1" / "device" / "driver");
    // The returned paths are joined to this directory, as the expected list shows.
    fs::create_directories(root / "dev");

    const std::string dev = (root / "dev").string();
    const auto ports = EnumeratePorts(tty.string(), dev);
    // Natural order puts ttyUSB2 before ttyUSB10. The entries without a device, and ttyS1 with its
    // serial8250 driver link, are left out.
    EXPECT_EQ(ports, (std::vector<std::string>{dev + "/ttyACM0", dev + "/ttyS0", dev + "/ttyUSB0", dev + "/ttyUSB2",
                                               dev + "/ttyUSB10"}));
    // A class directory that does not exist gives an empty list, not an error.
    EXPECT_TRUE(EnumeratePorts((root / "missing").string()).empty());
    fs::remove_all(root);
}

TEST(EnumeratePorts, NaturalOrder)
{
    // Digit runs compare as numbers, so 2 comes before 10. The letters decide first, so ttyACM9
    // comes before ttyS0, and a name that is a prefix of another sorts first.
    EXPECT_TRUE(portNameLess("ttyS2", "ttyS10"));
    EXPECT_FALSE(portNameLess("ttyS10", "ttyS2"));
    EXPECT_TRUE(portNameLess("ttyACM9", "ttyS0"));
    EXPECT_TRUE(portNameLess("ttyS", "ttyS0"));
    // Leading zeros make neither name less, so ttyS01 and ttyS1 compare as equal.
    EXPECT_FALSE(portNameLess("ttyS01", "ttyS1"));
    EXPECT_FALSE(portNameLess("ttyS1", "ttyS01"));
}

TEST(PortSelector, FillSelectRead)
{
    CPortSelector s;
    std::string port;
    std::uint32_t rate = 0;
    // An empty list leaves nothing selected, so read fails.
    s.fill({});
    EXPECT_FALSE(s.read(port, rate));

    // fill selects the first path in the given order without sorting it. The rate starts at
    // 115200, and three speeds are offered.
    s.fill({"/dev/ttyS10", "/dev/ttyS1", "/dev/ttyUSB0"});
    ASSERT_TRUE(s.read(port, rate));
    EXPECT_EQ(port, "/dev/ttyS10");
    EXPECT_EQ(rate, 115200u);
    ASSERT_EQ(s.speeds().size(), 3u);

    // Names match ignoring case, and a bare name such as ttyUSB0 finds its full path. Rate 0 or a
    // name with no match leaves the earlier choice in place.
    struct Case {
        const char* name;
        std::uint32_t rate;
        const char* port;
        std::uint32_t expectedRate;
    } cases[] = {
        {"/DEV/TTYUSB", 230400, "/dev/ttyUSB0", 230400},
        {"/dev/ttyS1", 0, "/dev/ttyS10", 230400}, // prefix search: ttyS10 comes first
        {"ttyUSB0", 57600, "/dev/ttyUSB0", 57600},
        {"/dev/ttyX", 9600, "/dev/ttyUSB0", 57600}, // not found: unchanged
        {"/dev/ttyS1", 115, "/dev/ttyS10", 115200}, // "115" is a prefix of "115200"
    };
    // All cases share one selector, so each result depends on the case before it.
    for (const auto& c : cases) {
        s.select(c.name, c.rate);
        ASSERT_TRUE(s.read(port, rate));
        EXPECT_EQ(port, c.port) << c.name;
        EXPECT_EQ(rate, c.expectedRate) << c.name;
    }
    // A negative speed index leaves no rate to report, so read fails even though a port is chosen.
    s.setSpeedIndex(-1);
    EXPECT_FALSE(s.read(port, rate));
}
