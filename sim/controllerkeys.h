// The device file's keys for the controller's passport, its FLASH file table
// and the device side of firmware writing, turned into the profile and
// options the handlers take:
//   passport.length = 122 | 183 | 185      passport.mac = 00-1A-2B-3C-4D-5E
//   passport.serial = ZL-0001              passport.serial2 = ...
//   passport.model = ZELOM:ZELOM334i       table = compact | extended | none
//   slot.<0-10>.data = file:main.ldr | text:... (length and CRC from the bytes)
//   slot.<0-10>.length = N   slot.<0-10>.crc = N   slot.<0-10>.version = 1.2
//   slot.<0-10>.date = 01.02.2024 10:00:00   slot.<0-10>.protected = 1
//   flash.rate = 50000 (bytes a second the FLASH writes; default at once)
//   flash.version = 1.0 (version of written images that carry no "ver=")
//   flash.decline = 4 10  (slots that decline writes with 2105 until deleted)
//   flash.configuration = file:config.xml | text:... (sent for 2007)
#pragma once

#include <map>
#include <string>

#include "sim/controller.h"
#include "sim/flash.h"

namespace sim {

struct ControllerSetup {
    ControllerProfile profile;
    FlashOptions flash;
};

// False with the key and the reason in `error` for a value that does not parse.
bool applyControllerKeys(const std::map<std::string, std::string>& keys, const std::string& baseDir,
                         ControllerSetup& setup, std::string& error);

}  // namespace sim
