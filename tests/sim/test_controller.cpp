// The reply bytes of the simulated controller, pinned as literals.
#include <gtest/gtest.h>

#include <string>

#include "sim/controller.h"

namespace {

TEST(ControllerProfile, ReplyLayouts)
{
    // A 122-byte passport puts the address byte at 119, the same place the session reads it from
    // in its 122-byte layout. The serial is at byte 17.
    sim::ControllerProfile p;
    p.passportLength = 122;
    p.address = 0x11;
    const std::string a = sim::passportBytes(p);
    ASSERT_EQ(a.size(), 122u);
    EXPECT_EQ(a[119], '\x11');
    EXPECT_EQ(a.substr(17, 9), "ZL-000001");

    p.table = sim::ControllerProfile::Table::Compact;
    // Slot 1 is filled; the other slots keep their defaults.
    p.slots[1] = {true, true, 0x01020304, 0xBEEF, "v", "d"};
    const std::string t = sim::fileTableBytes(p);
    // A compact table is an 84-byte header followed by 8 rows of 64 bytes.
    ASSERT_EQ(t.size(), 84u + 8 * 64);
    EXPECT_EQ(t.substr(0, 10), std::string("Kelvon\x00\x02\x00\x00", 10));
    const std::size_t r = 84 + 64;
    // Row 1 starts at 84 + 64 = 148. After the bytes 01 00, the 32-bit and 16-bit values follow in
    // little-endian order.
    EXPECT_EQ(t.substr(r, 8), std::string("\x01\x00\x04\x03\x02\x01\xEF\xBE", 8));
    EXPECT_EQ(t[r + 46], ':');

    p.table = sim::ControllerProfile::Table::Extended;
    p.trailerLength = 200;
    const std::string e = sim::fileTableBytes(p);
    // An extended table is 1042 bytes plus the trailer; with a trailer of 200, byte 17 holds 201.
    EXPECT_EQ(e.size(), 1042u + 200);
    EXPECT_EQ(static_cast<unsigned char>(e[17]), 201);
}

} // namespace
