/*
 * Firmware writing keeps a shared FlashState that every handler captures. Uploads of a write code
 * fill a FLASH slot under the state's mutex, delete codes reset a slot, and counted commands bump
 * a counter. Each handler first asks the device file for a non-success completion and, when there
 * is one, reports it without touching the state. The file-table and configuration handlers copy
 * their data under the lock and send it only after releasing it, so a slow transfer never holds
 * the mutex. Restart records a line and sends nothing.
 */
#include "sim/flash.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "link/crc16.h"
#include "link/frame.h"
#include "sim/device.h"
#include "sim/deviceconfig.h"
#include "sim/exchange.h"
#include "sim/record.h"

namespace sim {

namespace {

constexpr std::uint16_t kCmdFileTable = 2001;
constexpr std::uint16_t kReplyFileTable = 1010;
constexpr std::uint16_t kCmdReadConfiguration = 2007;
constexpr std::uint16_t kReplyConfiguration = 1012;
constexpr std::uint16_t kCmdRestart = 2041;
constexpr std::uint16_t kCmdLockCalibration = 2049;
constexpr std::uint16_t kCmdDefragment = 2050;
constexpr std::uint16_t kStatusDeclined = 2105;

struct CodeSlot {
    std::uint16_t code;
    int slot;
};
// Slots 8 and 10 can be written, but no delete code in the next table empties them.
constexpr CodeSlot kWriteCodes[] = {{1012, 1}, {1013, 2}, {1014, 3}, {1015, 4}, {1016, 7},
                                    {1021, 5}, {1022, 6}, {1032, 8}, {1034, 10}};
constexpr CodeSlot kDeleteCodes[] = {{2201, 1}, {2202, 2}, {2203, 3}, {2204, 4},
                                     {2205, 7}, {2206, 5}, {2207, 6}};

// A status other than plain success that the device file asks for, if any.
const Completion* failureFor(const std::map<std::uint16_t, Completion>& table, std::uint16_t code) {
    const auto it = table.find(code);
    if (it == table.end()) return nullptr;
    const Completion& c = it->second;
    // A Status completion with code 2100 counts as plain success, so null tells the caller to go
    // on with its own work.
    if (c.kind == Completion::Status && c.code == 2100) return nullptr;
    return &c;
}

// "ver=<text>" inside the image names its version.
std::string versionOf(const std::string& image, const std::string& fallback) {
    // Takes at most 15 characters after the first "ver=". It stops at a space, control byte,
    // comma, semicolon or byte of 0x7F and above. For example "x ver=2.3;y" gives "2.3", while
    // "ver=," gives the fallback.
    const std::size_t at = image.find("ver=");
    if (at == std::string::npos) return fallback;
    std::string v;
    for (std::size_t i = at + 4; i < image.size() && v.size() < 15; ++i) {
        const unsigned char c = static_cast<unsigned char>(image[i]);
        if (c <= ' ' || c == ',' || c == ';' || c >= 0x7F) break;
        v += static_cast<char>(c);
    }
    return v.empty() ? fallback : v;
}

// Day comes first, with two-digit fields and a four-digit year, dots between date parts and colons
// between time parts.
std::string dateText(const lnk::DateTimeFields& d) {
    char text[40];
    std::snprintf(text, sizeof text, "%02u.%02u.%04u %02u:%02u:%02u", d.day, d.month, d.year, d.hour, d.minute,
                  d.second);
    return text;
}

// The whole upload is received before anything is decided, and a Refuse completion makes
// receiveUpload answer the first block with q. The upload is stored even when the slot then
// declines or the device file asks for a failure.
void takeWrite(const std::shared_ptr<FlashState>& state, Exchange& ex, const lnk::Frame& header) {
    const int slot = slotOfWriteCode(header.code);
    const Completion* failure = failureFor(ex.device().config().uploads, header.code);
    auto data = ex.receiveUpload(header, failure && failure->kind == Completion::Refuse);
    if (!data) return;
    ex.device().storeUpload(header.code, {header.extra, *data});
    if (failure) {
        ex.complete(*failure);
        return;
    }
    bool declined = false;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        // A declined write leaves the slot's earlier contents as they were. The decline is only
        // reported after the lock is released.
        if (state->options.decliningSlots & (1u << slot)) {
            declined = true;
        } else {
            FlashSlot& s = state->profile.slots[static_cast<std::size_t>(slot)];
            s.present = true;
            s.length = static_cast<std::uint32_t>(data->size());
            // The CRC covers exactly the received bytes, so the file table shows the CRC of what
            // was written.
            s.crc = lnk::crc16(reinterpret_cast<const std::uint8_t*>(data->data()), data->size());
            s.version = versionOf(*data, state->options.version);
            // The slot's date comes from the device's clock, not the host's.
            s.date = dateText(ex.device().clock());
            s.protectedSlot = false;
        }
    }
    if (declined) {
        ex.reportStatus(kStatusDeclined, 0);
        return;
    }
    // Total write time is size*1000/rate ms, cut into 50 ms steps with at least one step. For
    // example, 10000 bytes at 2000 B/s gives 5000 ms, split into 100 steps that report 1, 2 and so
    // on up to 100 percent. With 10 bytes, one step of 5 ms reports 100.
    const std::uint32_t rate = state->options.writeRate;
    if (rate > 0) {
        const auto total = std::chrono::milliseconds(std::uint64_t{data->size()} * 1000 / rate);
        const unsigned steps = std::max<unsigned>(1, static_cast<unsigned>(total.count() / 50));
        for (unsigned i = 1; i <= steps; ++i) {
            std::this_thread::sleep_for(total / steps);
            // Stops at the first report that cannot be sent, so no 2100 follows.
            if (!ex.reportStatus(2101, i * 100 / steps)) return;
        }
        // With a write rate, success is sent as a bare 2100 rather than through complete().
        ex.reportStatus(2100, 0);
        return;
    }
    ex.complete(Completion{});
}

// Clearing a slot also clears its declining bit, so later writes to it are accepted again.
void takeDelete(const std::shared_ptr<FlashState>& state, Exchange& ex, const lnk::Frame& f) {
    if (const Completion* failure = failureFor(ex.device().config().commands, f.code)) {
        ex.complete(*failure);
        return;
    }
    // slot is never -1 here, because this handler is installed only for codes in kDeleteCodes.
    const int slot = slotOfDeleteCode(f.code);
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->profile.slots[static_cast<std::size_t>(slot)] = FlashSlot{};
        state->options.decliningSlots &= static_cast<std::uint16_t>(~(1u << slot));
    }
    ex.complete(Completion{});
}

// A command that only reports completion, counted in `counter`.
void takeCounted(const std::shared_ptr<FlashState>& state, unsigned FlashState::*counter, Exchange& ex,
                 const lnk::Frame& f) {
    if (const Completion* failure = failureFor(ex.device().config().commands, f.code)) {
        ex.complete(*failure);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        // counter points to a FlashState member, so one function serves both the defragmentation
        // and the calibration-lock counts.
        ++((*state).*counter);
    }
    ex.complete(Completion{});
}

}  // namespace

FlashSlot FlashState::slot(unsigned index) const {
    std::lock_guard<std::mutex> lock(mutex);
    // at() throws for an index outside the profile's slots.
    return profile.slots.at(index);
}

// Linear search of the table, giving -1 for a code not in it.
int slotOfWriteCode(std::uint16_t code) {
    for (const CodeSlot& c : kWriteCodes)
        if (c.code == code) return c.slot;
    return -1;
}

int slotOfDeleteCode(std::uint16_t code) {
    for (const CodeSlot& c : kDeleteCodes)
        if (c.code == code) return c.slot;
    return -1;
}

std::shared_ptr<FlashState> installFlashHandlers(Device& device, const ControllerProfile& profile,
                                                 const FlashOptions& options) {
    auto state = std::make_shared<FlashState>();
    state->profile = profile;
    state->options = options;

    // With no file table in the profile, no 2001 handler is installed here.
    if (profile.table != ControllerProfile::Table::None) {
        device.onCommand(kCmdFileTable, [state](Exchange& ex, const lnk::Frame&) {
            std::string table;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                table = fileTableBytes(state->profile);
            }
            ex.sendReply(kReplyFileTable, table);
        });
    }
    for (const CodeSlot& c : kWriteCodes)
        device.onUpload(c.code, [state](Exchange& ex, const lnk::Frame& f) { takeWrite(state, ex, f); });
    for (const CodeSlot& c : kDeleteCodes)
        device.onCommand(c.code, [state](Exchange& ex, const lnk::Frame& f) { takeDelete(state, ex, f); });
    device.onCommand(kCmdDefragment, [state](Exchange& ex, const lnk::Frame& f) {
        takeCounted(state, &FlashState::defragmentations, ex, f);
    });
    device.onCommand(kCmdLockCalibration, [state](Exchange& ex, const lnk::Frame& f) {
        takeCounted(state, &FlashState::calibrationLocks, ex, f);
    });
    device.onCommand(kCmdReadConfiguration, [state](Exchange& ex, const lnk::Frame&) {
        std::string configuration;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            configuration = state->options.configuration;
        }
        // An empty configuration is answered with a bare 1012 frame, since there is no block to
        // send. Otherwise a NUL is appended and the text goes out as a download.
        if (configuration.empty())
            ex.sendFrame(lnk::kind::Command, kReplyConfiguration, 0);
        else
            ex.sendReply(kReplyConfiguration, configuration + '\0');
    });
    device.onCommand(kCmdRestart, [state](Exchange& ex, const lnk::Frame&) {
        // The device restarts at once and answers nothing.
        std::lock_guard<std::mutex> lock(state->mutex);
        // The counter and the record line are both updated under the lock.
        ++state->restarts;
        ex.record().add("restart");
    });
    return state;
}

}  // namespace sim
