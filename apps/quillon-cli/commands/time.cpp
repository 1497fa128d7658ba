// quillon-cli time DEVICE [--zone Z] [--set "YYYY-MM-DD HH:MM:SS" | --set-pc]: the
// device clock as the time dialog shows it, and setting it.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "link/datetime.h"
#include "ops/timepage.h"
#include "servicecommand.h"

namespace cli {
namespace {

// Command name used in usage errors and in the registration below.
constexpr const char* kName = "time";

// "YYYY-MM-DD HH:MM:SS" (or with a "T"), a time the device's clock can hold.
bool parseTime(const std::string& text, ops::ClockFields& f)
{
    // Fields stay zero until sscanf fills them; only a count of exactly seven is accepted.
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0, tail = 0;
    // The trailing %c only matches when something follows the seconds, making the count 8, so
    // "2024-05-01 10:00:00x" is rejected. Each %2u takes one or two digits, so "2024-5-1 9:0:0"
    // passes. The separator must be a blank or "T", and the year must lie in 1900..2155.
    if (std::sscanf(text.c_str(), "%4u-%2u-%2u%c%2u:%2u:%2u%c", &y, &mo, &d, &sep, &h, &mi, &s, &tail) != 7
        || (sep != ' ' && sep != 'T') || y < 1900 || y > 2155)
        return false;
    using u8 = std::uint8_t;
    // Aggregate order here is year, month, day, second, minute, hour; keep that order if the
    // fields are rearranged.
    f = {static_cast<std::uint16_t>(y), static_cast<u8>(mo), static_cast<u8>(d), static_cast<u8>(s), static_cast<u8>(mi),
         static_cast<u8>(h)};
    // A day the month does not have (30 February) would roll over into the next month.
    std::tm tm{};
    // timegm normalises the date. For 2023-02-30 it moves tm_mday to 2 (2 March), and the final
    // comparison with d rejects it.
    tm.tm_year = static_cast<int>(y) - 1900;
    tm.tm_mon = static_cast<int>(mo) - 1;
    tm.tm_mday = static_cast<int>(d);
    tm.tm_hour = 12;
    // && short-circuits, so timegm only runs once clockFieldsValid has accepted the fields.
    return lnk::clockFieldsValid(f) && timegm(&tm) != -1 && tm.tm_mday == static_cast<int>(d);
}

// Reads the session's fields after a time page refresh. "%+d" always signs the zone ("+3", "-5",
// "+0").
std::string timeText(const CliSession& s)
{
    char zone[16];
    std::snprintf(zone, sizeof zone, "%+d", s.m_timeZone);
    return "Время в устройстве:  " + s.m_deviceTimeText + "\n" +
           "Локальное время:     " + s.m_pcTimeText + "\n" +
           "Разница, сек:        " + std::to_string(s.m_timeDifference) + "\n" +
           "Часовой пояс:        " + zone + "\n";
}

// Parses and checks every argument before connecting, so a usage error never opens a link. It then
// reads the clock, or sets it and reads it back, and prints the report only on success.
int runTime(Frontend& front, const std::vector<std::string>& args)
{
    DeviceOptions device;
    std::vector<std::string> rest;
    // "--zone" and "--set" are named as value options, so a value such as "-5" is never taken for
    // the device.
    if (!takeDevice(front, kName, args, device, rest, {"--zone", "--set"}))
        return kExitUsage;
    std::optional<std::string> zoneText, setText;
    std::string error;
    if (!takeOption(rest, "--zone", zoneText, error) || !takeOption(rest, "--set", setText, error))
        return usageError(front, kName, error);
    const bool setPc = takeFlag(rest, "--set-pc");
    // Anything left after the known options is a usage error.
    if (!rest.empty())
        return usageError(front, kName, "unexpected argument " + rest.front());
    if (setText && setPc)
        return usageError(front, kName, "--set and --set-pc exclude each other");
    CliSession s(front);
    // The session's own zone is the default; --zone only overrides it.
    long zone = s.m_timeZone;
    if (zoneText && !parseWhole(*zoneText, -13, 13, zone))
        return usageError(front, kName, "the zone is a whole number of hours from -13 to 13: " + *zoneText);
    s.m_timeZone = static_cast<int>(zone);
    ops::ClockFields wanted;
    if (setText && !parseTime(*setText, wanted))
        return usageError(front, kName, "bad time " + *setText + " (YYYY-MM-DD HH:MM:SS, 1900-2155)");

    s.useDevice(device);
    if (!connectDevice(s, front))
        return kExitFailed;
    bool ok = true;
    // Error count before the operation, so explainSilentFailure can tell whether a failure already
    // printed a message.
    const unsigned errors = front.errorsShown();
    if (setText || setPc) {
        // As the dialog's "Установить локальное время": the PC's clock as the time to show.
        if (setPc)
            wanted = lnk::fieldsOfLocalTime(s.timing().now());
        s.BeginOperation();
        ok = ops::setDeviceTime(s, wanted);
        if (ok) {
            // Brief pause before reading the page back. The refresh runs only when the write
            // succeeded.
            s.timing().pause(50);
            ok = ops::refreshTimePage(s, nullptr);
        }
        s.EndOperation(ok, true);
    } else {
        s.BeginOperation();
        ok = ops::refreshTimePage(s, nullptr);
        s.EndOperation(true, false);
    }
    // Ends any pending status line or progress bar before results or failure messages are printed.
    front.view().finishLine();
    // The link is closed on both the success and the failure path.
    s.CloseLink();
    if (!ok) {
        explainSilentFailure(front, errors, setText || setPc ? "Передача времени" : "Запрос времени");
        return kExitFailed;
    }
    // Results go to standard output, after the messages on the view's stream.
    std::fputs(timeText(s).c_str(), front.out());
    return kExitOk;
}

// Built at file scope, so the constructor adds the command to the registry during static
// initialisation.
const CommandRegistration registration({
    kName,
    "<device> [--zone <hours>] [--set \"YYYY-MM-DD HH:MM:SS\" | --set-pc]",
    "print the device time (shifted by the zone, default 3), the PC time and the difference;\n"
    "      --set writes the given time as shown (the device gets it minus the zone), --set-pc the PC's",
    runTime,
});

}  // namespace
}  // namespace cli
