#pragma once
// Faults the simulator injects on request. Counts run over the simulator's whole life (all
// connections and both transports) and the counted faults strike once, so a programmer that
// retries or reconnects gets through afterwards; the two block faults apply to every transfer.

#include <cstdint>

namespace sim {

struct FaultOptions {
    int corruptBlock = -1;         // download block number whose first sending has a damaged byte
    unsigned strayBeforeFrame = 0; // the device's N-th frame (from 1) goes out after a stray 0x00
    unsigned noAnswer = 0;         // the first K requests (C and F frames) get no answer at all
    unsigned acceptDelayMs = 0;    // TCP: connections are taken only this long after the start
    unsigned dropAtFrame = 0;      // the link drops when the N-th frame (from 1) comes in
    unsigned dropAfterSent = 0;    // the link drops right after the device sent its N-th frame
    int refuseBlock = -1;          // upload block number answered with q
};

class Faults {
public:
    explicit Faults(FaultOptions options = {}) : m_options(options) {}
    const FaultOptions& options() const { return m_options; }

    // Each call counts one event and says whether the fault strikes at it.
    bool strayBeforeSend();
    bool dropAfterSend();
    bool dropOnReceive();
    bool swallowRequest();

    bool corruptBlock(unsigned block, bool firstSending) const;
    bool refuseBlock(unsigned block) const;

private:
    FaultOptions m_options;
    unsigned m_sentBefore = 0;  // frames counted by strayBeforeSend
    unsigned m_sentAfter = 0;   // frames counted by dropAfterSend
    unsigned m_received = 0;
    unsigned m_requests = 0;
};

} // namespace sim
