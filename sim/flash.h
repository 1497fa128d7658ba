// The device side of firmware writing: uploads of the write codes land in
// their FLASH slots (the file table then shows the new length, CRC, version
// and date), delete commands empty a slot, defragmentation, the calibration
// lock (2049), reading the configuration back (2007 -> 1012) and restart
// (2041, never answered). A slot can be set to decline every write with
// status 2105 until it is deleted; failure statuses come from the device
// file's "upload.<code>" and "command.<code>" entries.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "sim/controller.h"

namespace sim {

class Device;

struct FlashOptions {
    // Version text of a written image when the image carries none ("ver=<text>").
    std::string version = "1.0";
    // How fast the FLASH takes a written image, bytes per second; 0 = at once.
    // Slower writes report their progress (2101) every 50 ms, well inside the
    // programmer's patience for a silent device.
    std::uint32_t writeRate = 0;
    // Slots (1-10) that decline writes with 2105 until deleted.
    std::uint16_t decliningSlots = 0;  // bit N set = slot N declines
    // The configuration the device sends back for 2007 (sent with a final NUL).
    std::string configuration =
        "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<zelom3>\r\n  <Name>demo</Name>\r\n</zelom3>\r\n";
};

// The slots and counters, shared by the handlers across connections. Read
// them while the simulator is stopped, or under the lock.
struct FlashState {
    mutable std::mutex mutex;
    ControllerProfile profile;
    FlashOptions options;
    unsigned defragmentations = 0;
    unsigned calibrationLocks = 0;
    unsigned restarts = 0;

    FlashSlot slot(unsigned index) const;
};

// Slot written by an upload code, or -1.
int slotOfWriteCode(std::uint16_t code);
// Slot emptied by a delete command, or -1.
int slotOfDeleteCode(std::uint16_t code);

// Installs the handlers (after installControllerHandlers, whose file table
// answer this replaces with one that follows the writes). Returns the state.
std::shared_ptr<FlashState> installFlashHandlers(Device& device, const ControllerProfile& profile,
                                                 const FlashOptions& options = {});

}  // namespace sim
