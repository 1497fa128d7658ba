/*
 * Simulates a seal. A SealState shared by every handler and guarded by its mutex holds the options
 * (restart table, running key and tick counter, error and pin bytes, sensor events) and counts
 * what changed. Read commands build little-endian byte blocks under the lock and send them after
 * releasing it. The time upload synchronises the running key's row, and the shift and restart
 * commands edit the table. The value query is wrapped so that only argument 3 is answered with the
 * seal's version.
 */
#include "sim/seal.h"

#include "sim/device.h"
#include "sim/exchange.h"

#include <string>

namespace sim {

namespace {

constexpr std::uint16_t kNotSupported = 2112;
constexpr std::uint32_t kVersionArgument = 3;

// Little-endian: the low byte comes first.
void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i));
}

// Each row takes 18 bytes: restart and key, then the reference counter and time and the sync
// counter and time, four bytes each.
std::string tableBytes(const std::vector<SealRow>& table)
{
    std::string out;
    for (const SealRow& r : table) {
        out += static_cast<char>(r.restart);
        out += static_cast<char>(r.key);
        put32(out, r.refCounter);
        put32(out, r.refTime);
        put32(out, r.syncCounter);
        put32(out, r.syncTime);
    }
    return out;
}

std::string eventsBytes(const SealSensor& sensor)
{
    std::string out;
    // The first byte is the announced count when that is 0 or more, otherwise the real number of
    // events, so it may differ from the 6-byte events that follow.
    out += static_cast<char>(sensor.announced >= 0 ? sensor.announced : int(sensor.events.size()));
    out += static_cast<char>(sensor.index);
    for (const SealEvent& e : sensor.events) {
        out += static_cast<char>(e.state);
        out += static_cast<char>(e.key);
        put32(out, e.counter);
    }
    return out;
}

// Byte 0 is zero, byte 1 the running key and bytes 2 to 5 the counter.
std::string clockBytes(const SealOptions& s)
{
    std::string out;
    out += '\0';
    out += static_cast<char>(s.key);
    put32(out, s.counter);
    out.resize(24, '\0'); // fields the programmer does not use
    return out;
}

SealRow* rowOfKey(std::vector<SealRow>& table, std::uint8_t key)
{
    for (SealRow& r : table)
        if (r.key == key)
            return &r;
    return nullptr;
}

// The seal's own idea of the calendar time now, from the running key's row (0 = none).
std::uint32_t sealTimeNow(SealOptions& s)
{
    const SealRow* r = rowOfKey(s.table, s.key);
    if (!r || r->refTime == 0)
        return 0;
    // Counter ticks count as seconds since the row's reference. For example, refTime 1000,
    // refCounter 5000 and counter 5060 give 1060.
    return r->refTime + (s.counter - r->refCounter);
}

// A status from the device file wins over the options.
Completion completionFor(Exchange& ex, std::uint16_t code, bool upload, std::uint16_t optionStatus)
{
    const DeviceConfig& c = ex.device().config();
    const auto& table = upload ? c.uploads : c.commands;
    const auto it = table.find(code);
    if (it != table.end())
        return it->second;
    // Otherwise the result is a default Completion carrying the option's status code.
    Completion done;
    done.code = optionStatus;
    return done;
}

// An unknown key gets a new row numbered one past the last restart, with reference and sync both
// set to t. A known row that was never synchronised (refTime 0) also takes t as its reference. The
// sync pair is updated each time.
void synchronise(SealOptions& s, std::uint32_t t)
{
    SealRow* r = rowOfKey(s.table, s.key);
    if (!r) {
        const std::uint8_t restart = s.table.empty() ? 1 : s.table.back().restart + 1;
        s.table.push_back({restart, s.key, s.counter, t, s.counter, t});
        return;
    }
    if (r->refTime == 0) {
        r->refCounter = s.counter;
        r->refTime = t;
    }
    r->syncCounter = s.counter;
    r->syncTime = t;
}

// The oldest restart leaves the table; the running one always stays.
void shift(SealOptions& s)
{
    // Nothing is removed when only one row is left or when the front row belongs to the running
    // key.
    if (s.table.size() > 1 && s.table.front().key != s.key)
        s.table.erase(s.table.begin());
}

// Seal time is read before the key changes, so the new row starts where the old clock stood. The
// key and the restart number are bytes and wrap from 255 to 0, and a row that already has the new
// key is overwritten rather than duplicated.
void restart(SealOptions& s)
{
    const std::uint32_t now = sealTimeNow(s);
    const std::uint8_t number = s.table.empty() ? 1 : s.table.back().restart + 1;
    s.key = static_cast<std::uint8_t>(s.key + 1);
    SealRow* old = rowOfKey(s.table, s.key);
    if (old)
        *old = {number, s.key, s.counter, now, s.counter, now};
    else
        s.table.push_back({number, s.key, s.counter, now, s.counter, now});
}

} // namespace

SealOptions demoSeal(std::uint32_t now)
{
    SealOptions s;
    const std::uint32_t day = 86400;
    const std::uint32_t t0 = now - 30 * day;
    s.table = {
        {1, 1, 0, t0, 10 * day, t0 + 10 * day + 864},                       // 1.0010 s a tick
        {2, 2, 0, t0 + 10 * day + 100, 0, t0 + 10 * day + 100},             // never synchronised
        {3, 3, 5000, t0 + 20 * day, 5000 + 10 * day, t0 + 30 * day - 432},  // 0.9995 s a tick
    };
    s.key = 3;
    // The counter equals row 3's sync counter, so sealTimeNow gives now while that row's last sync
    // time is now minus 432 s.
    s.counter = 5000 + 10 * day;
    s.errors = {3, 1, 2};
    s.sensors[0] = {{{1, 1, 3600}, {0, 1, 3700}, {3, 3, 6000}, {2, 3, 6100}}, 4, -1};
    s.sensors[2] = {{{1, 2, 50}}, 1, -1};
    return s;
}

std::shared_ptr<SealState> installSealHandlers(Device& device, const SealOptions& options)
{
    auto state = std::make_shared<SealState>();
    state->seal = options;

    // Every seal request: answered with 2112 when the seal is absent or told to be silent.
    auto request = [state](std::uint16_t replyCode, auto reply) {
        // reply takes the options and the frame's value and runs under the lock, where it may
        // change the seal. The download itself goes out after the lock is released.
        return [state, replyCode, reply](Exchange& ex, const lnk::Frame& f) {
            std::string data;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                SealOptions& s = state->seal;
                if (!s.present || s.unanswered.count(f.code)) {
                    ex.reportStatus(kNotSupported, 0);
                    return;
                }
                data = reply(s, f.value);
            }
            if (data.empty())
                ex.sendFrame(lnk::kind::Command, replyCode, 0); // nothing to send: no data block
            else
                ex.sendReply(replyCode, data);
        };
    };
    device.onCommand(2310, request(2438, [](SealOptions& s, std::uint32_t) {
        return std::string(s.errors.begin(), s.errors.end());
    }));
    device.onCommand(2311, request(2440, [](SealOptions& s, std::uint32_t) {
        return std::string(s.pins.begin(), s.pins.end());
    }));
    device.onCommand(2305, request(2435, [](SealOptions& s, std::uint32_t) { return tableBytes(s.table); }));
    device.onCommand(2304, request(2432, [](SealOptions& s, std::uint32_t) {
        // Each clock read advances the counter by ticksPerRead before answering, so consecutive
        // reads show time passing.
        s.counter += s.ticksPerRead;
        return clockBytes(s);
    }));
    device.onCommand(2309, request(2437, [](SealOptions& s, std::uint32_t sensor) {
        // An out-of-range sensor number gives an empty result, which is answered with a bare 2437
        // frame.
        return sensor < s.sensors.size() ? eventsBytes(s.sensors[sensor]) : std::string();
    }));

    // The version rides on the value query; other arguments keep their own answer.
    Device::Handler query = device.commandHandler(lnk::kCmdQueryValue);
    device.onCommand(lnk::kCmdQueryValue, [state, query](Exchange& ex, const lnk::Frame& f) {
        if (f.value != kVersionArgument) {
            if (query)
                query(ex, f);
            return;
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        ex.sendFrame(lnk::kind::Value, 0, state->seal.version);
    });

    device.onUpload(2306, [state](Exchange& ex, const lnk::Frame& f) {
        // The time upload is never refused; the status is decided only after the whole block
        // arrives.
        auto data = ex.receiveUpload(f, false);
        if (!data)
            return;
        Completion done;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            SealOptions& s = state->seal;
            done = completionFor(ex, 2306, true, s.present ? s.syncStatus : kNotSupported);
            // Only exactly four bytes count as a time. The bytes 10 00 00 00 read as 16.
            if (done.kind == Completion::Status && done.code == 2100 && data->size() != 4)
                done.code = 2110; // not a time: data error
            if (done.kind == Completion::Status && done.code == 2100) {
                const auto* b = reinterpret_cast<const std::uint8_t*>(data->data());
                // b[3] is widened to unsigned before the 24-bit shift, so a high byte cannot
                // overflow int.
                const std::uint32_t t = b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24;
                synchronise(s, t);
                state->syncTimes.push_back(t);
            }
        }
        ex.complete(done);
    });

    // Builds handlers that pick a status option through a member pointer. On plain 2100 they apply
    // the change and bump the matching counter, and any other completion leaves the seal
    // unchanged.
    auto command = [state](std::uint16_t SealOptions::*status, void (*apply)(SealOptions&), unsigned SealState::*count) {
        return [state, status, apply, count](Exchange& ex, const lnk::Frame& f) {
            Completion done;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                SealOptions& s = state->seal;
                done = completionFor(ex, f.code, false, s.present ? s.*status : kNotSupported);
                if (done.kind == Completion::Status && done.code == 2100) {
                    apply(s);
                    ++(*state.*count);
                }
            }
            ex.complete(done);
        };
    };
    device.onCommand(2314, command(&SealOptions::shiftStatus, shift, &SealState::shifts));
    device.onCommand(2315, command(&SealOptions::restartStatus, restart, &SealState::restarts));
    return state;
}

} // namespace sim
