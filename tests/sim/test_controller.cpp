#include <gtest/gtest.h>

#include <string>

#include "sim/controller.h"
#include "sim/deviceconfig.h"

namespace {

TEST(ControllerProfile, DeviceFileKeys)
{
    std::string error;
    const auto c = sim::DeviceConfig::parse("ident.kind = f\n"
                                            "passport.length = 185\n"
                                            "passport.mac = 00-11-22-AA-BB-CC\n"
                                            "passport.serial = SN-7\n"
                                            "passport.model = ZELOM:ZELOM37V4\n"
                                            "table = extended\n"
                                            "table.slots = 9\n"
                                            "slot.4 = 300000 0x00FF 5.4.3 03.03.2024 10:00:00\n"
                                            "slot.3 = protected empty\n"
                                            "loader.restart_ms = 250\n"
                                            "loader.version = 2.3.4\n",
                                            "", error);
    ASSERT_TRUE(c) << error;
    const sim::ControllerProfile& p = c->controller;
    EXPECT_EQ(p.passportLength, 185u);
    EXPECT_EQ(p.mac[3], 0xAA);
    EXPECT_EQ(p.serial, "SN-7");
    EXPECT_EQ(p.table, sim::ControllerProfile::Table::Extended);
    EXPECT_EQ(p.slotCount, 9);
    EXPECT_TRUE(p.slots[4].present);
    EXPECT_EQ(p.slots[4].crc, 0x00FF);
    EXPECT_EQ(p.slots[4].date, "03.03.2024 10:00:00");
    EXPECT_FALSE(p.slots[3].present);
    EXPECT_TRUE(p.slots[3].protectedSlot);
    EXPECT_EQ(p.restartMs, 250u);
    EXPECT_EQ(p.programmerVersion, 20304u);

    for (const char* bad : {"passport.length = 300", "passport.mac = 00-11", "table = round", "slot.11 = empty",
                            "slot.2 = 12", "table.trailer = 0", "loader.version = 1.100.0"}) {
        EXPECT_FALSE(sim::DeviceConfig::parse(bad, "", error)) << bad;
        EXPECT_NE(error.find("line 1"), std::string::npos) << bad;
    }
}

TEST(ControllerProfile, ReplyLayouts)
{
    sim::ControllerProfile p;
    p.passportLength = 122;
    p.address = 0x11;
    const std::string a = sim::passportBytes(p);
    ASSERT_EQ(a.size(), 122u);
    EXPECT_EQ(a[119], '\x11');
    EXPECT_EQ(a.substr(17, 9), "ZL-000001");

    p.table = sim::ControllerProfile::Table::Compact;
    p.slots[1] = {true, true, 0x01020304, 0xBEEF, "v", "d"};
    const std::string t = sim::fileTableBytes(p);
    ASSERT_EQ(t.size(), 84u + 8 * 64);
    EXPECT_EQ(t.substr(0, 10), std::string("Kelvon\x00\x02\x00\x00", 10));
    const std::size_t r = 84 + 64;
    EXPECT_EQ(t.substr(r, 8), std::string("\x01\x00\x04\x03\x02\x01\xEF\xBE", 8));
    EXPECT_EQ(t[r + 46], ':');

    p.table = sim::ControllerProfile::Table::Extended;
    p.trailerLength = 200;
    const std::string e = sim::fileTableBytes(p);
    EXPECT_EQ(e.size(), 1042u + 200);
    EXPECT_EQ(static_cast<unsigned char>(e[17]), 201);
}

} // namespace
