// The electronic seal: a tamper-recording module inside the device with its own hardware
// counter, a time table of restarts, input pins, an error record and an event log for each
// of three sensors. CBaseDlgESeal is the context the two seal pages share (one per open seal
// dialog or command): the session the requests go through, how times are shown, and the
// time table. Each request sets its status title as the progress caption and reports its own
// failures; callers only test the result. No UI here: windows and the command line derive
// from or drive the page data classes (basedlgesealtime.h, basedlgesealsyslog.h).
#pragma once

#include "seal/sealreply.h"
#include "seal/sealtime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace session { class CMyBaseConnect; }

namespace seal {

// What the journal page shows for one sensor.
struct SensorLog {
    std::string text; // event text, "\r\n" after each event
    uint16_t size = 0;
    uint16_t index = 0;
    bool operator==(const SensorLog&) const = default;
};

class CBaseDlgESeal {
public:
    // The session is not owned; zone is the stored time-zone setting, in whole hours.
    explicit CBaseDlgESeal(session::CMyBaseConnect* session = nullptr, int32_t zone = 0);
    virtual ~CBaseDlgESeal() = default;

    void setSession(session::CMyBaseConnect* session) { m_session = session; }
    session::CMyBaseConnect* session() const { return m_session; }

    int32_t m_zone = 0;
    bool m_showUtc = true;
    TimeDisplay display() const { return {m_showUtc, m_zone}; }
    // Replaced whole by each time-table read.
    const TimeTable& timeTable() const { return m_timeTable; }

    // --- The seal's requests; each runs inside a session operation ---
    bool readVersion(std::string& text);
    bool readErrors(SealErrors& errors);
    bool readPins(PinTexts& pins);
    bool readTimeTable();
    bool readClock(ClockReply& clock);
    // sensor 0 case, 1 lower terminal cover, 2 upper terminal cover.
    bool readEvents(int sensor, SensorLog& log);
    // Sets the seal's clock to t, seconds since 1970 UTC (low 32 bits sent).
    bool synchroniseTime(int64_t t);
    bool shiftTimeTable();
    bool restartSeal();

    // The session operation around the requests. checkLink fails after saying "Ошибка связи"
    // and ending the operation itself.
    void beginOperation();
    bool checkLink();
    void endOperation(bool result, bool announce);
    // The user's Yes/No, No preselected.
    bool confirm(const std::string& question);

private:
    // The request with reply; nothing on failure. A reply with the expected code but no
    // data is an empty reply.
    std::optional<std::vector<uint8_t>> request(const char* title, uint16_t code, uint32_t argument,
                                                uint16_t replyCode);
    // Clears out, then fills it from the decoded reply.
    template <typename T>
    bool requestInto(T& out, const char* title, uint16_t code, uint32_t argument, uint16_t replyCode,
                     T (*decode)(const uint8_t*, size_t));
    bool commandWithCompletion(uint16_t code);

    session::CMyBaseConnect* m_session = nullptr;
    TimeTable m_timeTable;
};

} // namespace seal
