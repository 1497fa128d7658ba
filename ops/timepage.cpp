#include "ops/timepage.h"

#include "ops/basedlgtime.h"
#include "session/mybaseconnect.h"

namespace ops {
namespace {

constexpr std::uint16_t kSetClockCommand = 2046;

} // namespace

bool refreshTimePage(session::CMyBaseConnect& s, CBaseDlgTime* dialog)
{
    s.m_deviceTimeText.clear();
    s.progress().setCaption("Запрос времени");
    ClockFields device;
    // A clock that does not answer or answers out of range has nothing to show.
    if (!s.send().ReadClock(device))
        return false;
    const std::time_t deviceTime = lnk::localTimeOf(device);
    if (deviceTime <= 0)
        return false;
    const std::time_t shownTime = deviceTime + std::time_t{s.m_timeZone} * 3600;
    const std::time_t pcTime = s.timing().now();
    const ClockFields shown = lnk::fieldsOfLocalTime(shownTime);
    s.m_deviceTimeText = formatClockText(shown);
    s.m_pcTimeText = formatClockText(lnk::fieldsOfLocalTime(pcTime));
    s.m_timeDifference = static_cast<long long>(shownTime - pcTime);
    if (dialog)
        dialog->showDeviceTime(shown);
    return true;
}

bool setDeviceTime(session::CMyBaseConnect& s, ClockFields& shown)
{
    s.progress().setCaption("Передача времени");
    const auto device = shownToDevice(shown, s.m_timeZone);
    if (!device)
        return false;
    shown = *device;
    // The same four value bytes and two extra bytes as the clock reply.
    const lnk::Frame clock = lnk::clockFrame(*device);
    return s.send().SendFrame(lnk::kind::Command, kSetClockCommand, clock.value, clock.extra);
}

} // namespace ops
