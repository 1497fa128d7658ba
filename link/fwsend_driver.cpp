/*
 * Supplies the default byte-retry read of the transport interface.
 */
#include "link/fwsend_driver.h"

namespace lnk {

bool CFWSend_Driver::ReadByteRetry(std::uint8_t& byte)
{
    if (!m_enabled)
        return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (ReadByte(byte))
            return true;
        waitInput(1);
    }
    // A successful read does not clear m_failures, so the 25 failed calls that trigger OnData need
    // not be consecutive.
    if (++m_failures >= 25) {
        m_failures = 0;
        OnData();
    }
    return false;
}

} // namespace lnk
