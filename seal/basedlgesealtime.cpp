/*
 * Each load and button runs the shared seal context inside a session operation, then rebuilds the
 * clock texts and the time-table listing from the stored replies and the context's table.
 * loadSequence is the read chain shared by load and shiftTimeTable; its linkFailed flag tells the
 * caller whether the operation has already been ended.
 */
#include "seal/basedlgesealtime.h"

#include "seal/basedlgeseal.h"
#include "session/mybaseconnect.h"

namespace seal {

const char kRestartQuestion[] = "Выполнить рестарт электронной пломбы?";

void CBaseDlgESealTime::clear()
{
    m_version.clear();
    m_errors = {};
    m_pins = {};
    m_clock = {};
    m_hardwareTime.clear();
    m_deviceTime.clear();
    m_pcTime.clear();
    m_difference = 0;
    m_listing.clear();
}

bool CBaseDlgESealTime::loadSequence(bool ownOperation, bool& linkFailed)
{
    linkFailed = false;
    if (ownOperation)
        m_seal->beginOperation();
    if (!m_seal->checkLink()) {
        linkFailed = true;
        return false;
    }
    // The reads run in this order and stop at the first failure: the failing read's member is
    // cleared, and the members after it keep their earlier values.
    bool ok = m_seal->readVersion(m_version) && m_seal->readErrors(m_errors) && m_seal->readPins(m_pins) &&
              m_seal->readTimeTable() && m_seal->readClock(m_clock);
    // The operation is ended as a success even when a read failed, because each read reports its
    // own failure.
    if (ownOperation)
        m_seal->endOperation(true, false);
    return ok;
}

bool CBaseDlgESealTime::load(bool ownOperation)
{
    bool linkFailed = false;
    return loadSequence(ownOperation, linkFailed);
}

bool CBaseDlgESealTime::readClockOnly()
{
    m_seal->beginOperation();
    if (!m_seal->checkLink())
        return false;
    bool ok = m_seal->readClock(m_clock);
    m_seal->endOperation(true, false);
    // The clock fields are recomputed even after a failed read, then from the cleared clock reply.
    recomputeClockFields();
    return ok;
}

bool CBaseDlgESealTime::synchroniseTime(int64_t t)
{
    m_seal->beginOperation();
    if (!m_seal->checkLink())
        return false;
    bool ok = m_seal->synchroniseTime(t);
    if (ok) {
        // Give the seal a moment to write its table before reading it back.
        m_seal->session()->timing().pause(50);
        // The clock is read back only when the table read succeeded, but the listing and clock
        // fields are rebuilt either way.
        if (m_seal->readTimeTable())
            m_seal->readClock(m_clock);
        rebuildListing();
        recomputeClockFields();
    }
    m_seal->endOperation(true, false);
    return ok;
}

bool CBaseDlgESealTime::synchroniseLocalTime()
{
    return synchroniseTime(int64_t(m_seal->session()->timing().now()));
}

bool CBaseDlgESealTime::synchroniseSpecifiedTime()
{
    readFields();
    return synchroniseTime(specifiedTime());
}

bool CBaseDlgESealTime::shiftTimeTable()
{
    m_seal->beginOperation();
    if (!m_seal->checkLink())
        return false;
    bool ok = m_seal->shiftTimeTable();
    // The page is read again whatever the shift's outcome, so it shows what the seal now holds.
    bool linkFailed = false;
    // The reload runs inside this operation and always runs; the shift's result is combined after
    // it, so a failed shift still returns false.
    ok = loadSequence(false, linkFailed) && ok;
    // A failed link check inside loadSequence has already ended the operation, so it is not ended
    // a second time.
    if (!linkFailed)
        m_seal->endOperation(true, false);
    recompute();
    return ok;
}

bool CBaseDlgESealTime::restartSeal()
{
    return m_seal->confirm(kRestartQuestion) && runRestart();
}

bool CBaseDlgESealTime::runRestart()
{
    m_seal->beginOperation();
    if (!m_seal->checkLink())
        return false;
    bool ok = m_seal->restartSeal();
    // Unlike the other buttons, this passes the result and announce = true, so a success is
    // announced.
    m_seal->endOperation(ok, true);
    return ok;
}

int64_t CBaseDlgESealTime::specifiedTime() const
{
    return fieldsToTime(dateTimePickers(), m_seal->display());
}

void CBaseDlgESealTime::recomputeClockFields()
{
    const TimeDisplay display = m_seal->display();
    // The seal's key and counter are converted through the time table into calendar seconds.
    int32_t device = calendarTime(m_seal->timeTable(), m_clock.key(), m_clock.counter());
    m_deviceTime = timeText(device, "---", display);
    int64_t pc = int64_t(m_seal->session()->timing().now());
    DateTimeFields pcFields;
    // The PC time also fills pcFields, and these go into the pickers, so the specified time starts
    // at the PC's current time.
    m_pcTime = timeText(pc, "---", display, &pcFields);
    setDateTimePickers(pcFields);
    m_hardwareTime = hardwareTimeText(m_clock.key(), m_clock.counter());
    // The subtraction is done on unsigned 32 bits and cast back, so it wraps; e.g. device 1000 and
    // PC 1003 give -3.
    m_difference = int32_t(uint32_t(device) - uint32_t(pc));
}

void CBaseDlgESealTime::rebuildListing()
{
    m_listing = timeTableListing(m_seal->timeTable(), m_seal->display());
}

void CBaseDlgESealTime::recompute()
{
    recomputeClockFields();
    rebuildListing();
}

} // namespace seal
