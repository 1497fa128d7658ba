/*
 * Loads the journal page by reading each sensor's events in turn, through the shared seal context,
 * into m_sensors.
 */
#include "seal/basedlgesealsyslog.h"

namespace seal {

bool CBaseDlgESealSyslog::load(bool ownOperation)
{
    if (ownOperation)
        m_seal->beginOperation();
    // A failed link check returns at once; the check has already ended the operation.
    if (!m_seal->checkLink())
        return false;
    bool ok = true;
    for (int sensor = 0; sensor < kSensorCount && ok; ++sensor)
        ok = m_seal->readEvents(sensor, m_sensors[sensor]);
    if (ownOperation)
        m_seal->endOperation(true, false);
    return ok;
}

} // namespace seal
