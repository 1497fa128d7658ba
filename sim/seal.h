// The device side of the electronic seal: its version (value query, argument 3), error
// record (2310), pins (2311), time table (2305), clock (2304) with a counter that runs on
// by a few ticks at every read, the three sensors' event logs (2309), time synchronisation
// (upload 2306), shifting the time table (2314) and restarting the seal (2315).
// A seal that is not there answers every seal request with status 2112, as a device does
// when its seal does not answer. Failure statuses come from the options; the device file's
// "command.<code>" and "upload.2306" entries, when present, take precedence.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace sim {

class Device;

struct SealRow {
    std::uint8_t restart = 0;
    std::uint8_t key = 0;
    std::uint32_t refCounter = 0;
    std::uint32_t refTime = 0;     // seconds since 1970 UTC; 0 = not known
    std::uint32_t syncCounter = 0;
    std::uint32_t syncTime = 0;
};

struct SealEvent {
    std::uint8_t state = 0;        // bit 0: open
    std::uint8_t key = 0;
    std::uint32_t counter = 0;
};

struct SealSensor {
    std::vector<SealEvent> events;
    std::uint8_t index = 0;
    int announced = -1;            // the count byte sent; -1 = the number of events
};

struct SealOptions {
    bool present = true;
    std::uint32_t version = 0x020F;            // shown as 2.15
    std::array<std::uint8_t, 3> errors{};      // code, parameter, counter
    std::array<std::uint8_t, 2> pins{0xA5, 0xFF};
    std::vector<SealRow> table;
    std::uint8_t key = 0;                      // the running restart key
    std::uint32_t counter = 0;                 // the hardware counter
    std::uint32_t ticksPerRead = 1;            // how far the counter runs on at each clock read
    std::array<SealSensor, 3> sensors;
    std::uint16_t syncStatus = 2100;           // e.g. 2126
    std::uint16_t shiftStatus = 2100;          // e.g. 2124
    std::uint16_t restartStatus = 2100;        // e.g. 2118, 2119
    std::set<std::uint16_t> unanswered;        // request codes answered with 2112
};

// A seal with three restarts and events on two sensors, its times around `now`.
SealOptions demoSeal(std::uint32_t now);

// What the seal holds and what was done to it. Read it while the simulator is stopped,
// or under the lock.
struct SealState {
    mutable std::mutex mutex;
    SealOptions seal;
    std::vector<std::uint32_t> syncTimes;      // every synchronisation that was applied
    unsigned shifts = 0;
    unsigned restarts = 0;
};

// Installs the handlers (after the base handlers, before the server starts).
std::shared_ptr<SealState> installSealHandlers(Device& device, const SealOptions& options);

} // namespace sim
