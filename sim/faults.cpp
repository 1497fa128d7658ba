/*
 * Counted faults pre-increment their own counter and compare it with the option, so a zero option
 * never strikes. Block faults only compare block numbers and count nothing.
 */
#include "sim/faults.h"

namespace sim {

bool Faults::strayBeforeSend()
{
    return ++m_sentBefore == m_options.strayBeforeFrame;
}

bool Faults::dropAfterSend()
{
    return ++m_sentAfter == m_options.dropAfterSent;
}

bool Faults::dropOnReceive()
{
    return ++m_received == m_options.dropAtFrame;
}

bool Faults::swallowRequest()
{
    // Unlike the other counted faults, this one strikes at every request up to noAnswer, not just
    // at one.
    return ++m_requests <= m_options.noAnswer;
}

bool Faults::corruptBlock(unsigned block, bool firstSending) const
{
    return firstSending && m_options.corruptBlock >= 0 && block == static_cast<unsigned>(m_options.corruptBlock);
}

bool Faults::refuseBlock(unsigned block) const
{
    return m_options.refuseBlock >= 0 && block == static_cast<unsigned>(m_options.refuseBlock);
}

} // namespace sim
