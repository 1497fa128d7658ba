// Data and operations of the seal's time page: version, error record, pins, the time table
// listing and the clock fields, and the page's buttons (read clock, synchronise, shift the
// time table, restart the seal). Texts are UTF-8; a window shows the members as they are.
#pragma once

#include "seal/basedlgitemseal.h"
#include "seal/sealreply.h"
#include "seal/sealtexts.h"

#include <string>
#include <vector>

namespace seal {

extern const char kRestartQuestion[];

class CBaseDlgESealTime : public CBaseDlgItemSeal {
public:
    int templateId() const override { return kTimePageTemplate; }
    const char* tabTitle() const override { return "  Время   "; }
    void clear() override;
    // Version, errors, pins, time table, clock; stops at the first failure.
    bool load(bool ownOperation) override;
    void setDateTimePickers(const DateTimeFields& fields) override { m_pickers = fields; }
    DateTimeFields dateTimePickers() const override { return m_pickers; }

    // --- The page's buttons, each a session operation of its own ---
    // "Прочитать время".
    bool readClockOnly();
    // Synchronise the seal's clock to t (seconds since 1970 UTC), then read back the table
    // and the clock. The result is the synchronisation's.
    bool synchroniseTime(int64_t t);
    // "Синхронизовать локальное время": to the PC's current time.
    bool synchroniseLocalTime();
    // "Синхронизовать указанное  время": to the time in the pickers.
    bool synchroniseSpecifiedTime();
    // "Сместить таблицу времени": shift, then load the page again.
    bool shiftTimeTable();
    // "Рестарт пломбы": asks kRestartQuestion first; false when the user said No.
    bool restartSeal();
    // The restart without the question; announces "Успешно выполнено" on success.
    bool runRestart();

    // The pickers' fields as a calendar time, in the context's display.
    int64_t specifiedTime() const;
    // Device time, PC time (also into the pickers), hardware time and difference.
    void recomputeClockFields();
    void rebuildListing();

    std::string m_version;
    SealErrors m_errors;
    PinTexts m_pins;
    ClockReply m_clock;
    std::string m_hardwareTime;
    std::string m_deviceTime;
    std::string m_pcTime;
    int32_t m_difference = 0; // seconds, device ahead is positive
    std::vector<ListingRow> m_listing;

protected:
    void recompute() override;

    DateTimeFields m_pickers;

private:
    // linkFailed tells that the link check failed and has ended the operation already.
    bool loadSequence(bool ownOperation, bool& linkFailed);
};

} // namespace seal
