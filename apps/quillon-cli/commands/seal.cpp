// quillon-cli seal DEVICE [--zone N] [sync [TIME] | shift | restart] [--yes]:
// prints what the seal dialog's two pages show, or synchronises the seal's clock, shifts its
// time table or restarts it. The seal operations are the ones the window's seal dialog runs.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "front/clisession.h"
#include "front/command.h"
#include "front/devicereport.h"
#include "seal/basedlgeseal.h"
#include "seal/basedlgesealsyslog.h"
#include "seal/basedlgesealtime.h"

namespace cli {
namespace {

// Printed by "seal --help". Unlike the other commands, seal parses its own arguments and has its
// own usage text.
const char kSealHelp[] =
    "Usage: quillon-cli seal <device> [-s <baud>] [--zone <hours>] [<action>] [--yes]\n"
    "Without an action: print the seal's version, error record, pins, clock, time table and\n"
    "the events of its three sensors.\n"
    "Actions:\n"
    "  sync [<time>]   set the seal's clock to the PC's time, or to <time> given as\n"
    "                  \"YYYY-MM-DD HH:MM:SS\" in the shown time (UTC, or the --zone)\n"
    "  shift           shift the seal's time table\n"
    "  restart         restart the seal\n"
    "Options:\n"
    "  --zone <hours>  show (and read <time>) as UTC + hours instead of UTC, -13..13\n"
    "  --yes           do not ask before an action (for scripts); without a terminal and\n"
    "                  without --yes the question is answered No and nothing is done\n";

// `showUtc` stays true unless --zone is given. `zone` is in whole hours from -13 to 13. `hasTime`
// is set only when sync is followed by a time operand.
struct SealArgs {
    DeviceOptions device;
    bool showUtc = true;
    int zone = 0;
    std::string action;          // "", "sync", "shift", "restart"
    bool hasTime = false;
    seal::DateTimeFields time;   // sync: the given time
    bool yes = false;
};

// The separator may be a space or 'T'. With a space, the time must be quoted as one shell
// argument. An eighth conversion by %c means trailing text, which is rejected. The braces fill
// DateTimeFields in its member order, which takes seconds before minutes and hours. The year is
// checked on the unsigned value before it is narrowed.
bool parseTime(const std::string& text, seal::DateTimeFields& out)
{
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0, tail = 0;
    if (std::sscanf(text.c_str(), "%u-%u-%u%c%u:%u:%u%c", &y, &mo, &d, &sep, &h, &mi, &s, &tail) != 7 ||
        (sep != ' ' && sep != 'T'))
        return false;
    out = {static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo), static_cast<std::uint8_t>(d),
           static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(mi), static_cast<std::uint8_t>(h)};
    return y >= 1970 && y <= 2105 && lnk::clockFieldsValid(out);
}

bool parseArgs(const std::vector<std::string>& args, SealArgs& a, std::string& error)
{
    std::vector<std::string> rest;
    // --zone and -z are named as value options so that the hours are not taken for the device.
    if (!parseDeviceOptions(args, a.device, rest, error, {"--zone", "-z"}))
        return false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (arg == "--yes" || arg == "-y") {
            a.yes = true;
        } else if (arg == "--zone" || arg == "-z") {
            char* end = nullptr;
            // strtol runs only when a value follows. The empty-string test is needed because on ""
            // strtol leaves `end` at the terminator, and "*end != '\0'" alone would accept it.
            const long zone = i + 1 < rest.size() ? std::strtol(rest[i + 1].c_str(), &end, 10) : 0;
            if (i + 1 >= rest.size() || rest[i + 1].empty() || *end != '\0' || zone < -13 || zone > 13) {
                error = "--zone takes whole hours from -13 to 13";
                return false;
            }
            a.zone = static_cast<int>(zone);
            a.showUtc = false;
            // Skips the hours just consumed.
            ++i;
        } else if (a.action.empty() && (arg == "sync" || arg == "shift" || arg == "restart")) {
            a.action = arg;
        } else if (a.action == "sync" && !a.hasTime) {
            if (!parseTime(arg, a.time)) {
                error = "bad time \"" + arg + "\" (want \"YYYY-MM-DD HH:MM:SS\")";
                return false;
            }
            a.hasTime = true;
        } else {
            error = "unexpected argument " + arg;
            return false;
        }
    }
    return true;
}

// Answers every question Yes, for --yes; everything else goes to the terminal prompt.
class YesPrompt : public session::CPrompt {
public:
    explicit YesPrompt(session::CPrompt& inner) : m_inner(inner) {}
    void messageBox(const std::string& text, session::Icon icon) override { m_inner.messageBox(text, icon); }
    bool askYesNo(const std::string&, bool) override { return true; }
    std::string chooseFile(const std::string& name, session::FileFilter filter, bool save) override
    {
        return m_inner.chooseFile(name, filter, save);
    }

private:
    session::CPrompt& m_inner;
};

// Pads by textWidth rather than by byte count. Text already at least `width` wide is returned
// unchanged.
std::string padded(const std::string& text, std::size_t width)
{
    const std::size_t w = textWidth(text);
    return w >= width ? text : text + std::string(width - w, ' ');
}

std::string listingText(const std::vector<seal::ListingRow>& rows)
{
    // Each column is as wide as the widest of its title and all its cells.
    std::array<std::size_t, seal::kTimeTableColumnCount> widths{};
    for (int i = 0; i < seal::kTimeTableColumnCount; ++i)
        widths[i] = textWidth(seal::kTimeTableColumns[i].title);
    for (const seal::ListingRow& row : rows)
        for (int i = 0; i < seal::kTimeTableColumnCount; ++i)
            widths[i] = std::max(widths[i], textWidth(row[i]));
    auto line = [&](auto cell) {
        std::string out;
        for (int i = 0; i < seal::kTimeTableColumnCount; ++i) {
            const bool last = i + 1 == seal::kTimeTableColumnCount;
            // Columns are separated by two spaces. The last column gets a width of 0, so lines
            // carry no trailing padding.
            out += (i ? "  " : "") + padded(cell(i), last ? 0 : widths[i]);
        }
        return out + "\n";
    };
    std::string text = line([](int i) { return std::string(seal::kTimeTableColumns[i].title); });
    for (const seal::ListingRow& row : rows)
        text += line([&row](int i) { return row[i]; });
    return text;
}

std::string clockText(const seal::CBaseDlgESealTime& page, const seal::CBaseDlgESeal& context)
{
    // A negative zone supplies its own minus through to_string, giving "UTC-5". Zero or positive
    // gets "+", so "--zone 0" shows "UTC+0" while the default shows "UTC".
    std::string zone = context.m_showUtc ? "UTC" : "UTC" + std::string(context.m_zone < 0 ? "" : "+") +
                                                       std::to_string(context.m_zone);
    return "Часы (" + zone + "):\n"
           "  Аппаратное время:   " + page.m_hardwareTime + "\n"
           "  Время в устройстве: " + page.m_deviceTime + "\n"
           "  Локальное время:    " + page.m_pcTime + "\n"
           "  Разница, сек:       " + std::to_string(page.m_difference) + "\n"
           "Таблица времени:\n" + listingText(page.m_listing);
}

std::string timePageText(const seal::CBaseDlgESealTime& page, const seal::CBaseDlgESeal& context)
{
    const seal::SealErrors& e = page.m_errors;
    return "Версия: " + page.m_version + "\n"
           "Ошибка пломбы: код ошибки " + std::to_string(e.code) + ", параметр " + std::to_string(e.parameter) +
           ", счетчик ошибок " + std::to_string(e.counter) + "\n"
           "Состояние выводов:\n"
           "  Текущее:      " + page.m_pins.current + "\n"
           "  Обработанное: " + page.m_pins.processed + "\n" +
           clockText(page, context);
}

std::string journalText(const seal::CBaseDlgESealSyslog& page)
{
    std::string text;
    // One block per sensor: a title line with the log's size and index, then its text through
    // plainText.
    for (int i = 0; i < seal::kSensorCount; ++i) {
        const seal::SensorLog& log = page.m_sensors[i];
        text += std::string(seal::sensorTitle(i)) + " (Размер " + std::to_string(log.size) + ", Индекс " +
                std::to_string(log.index) + "):\n" + TerminalView::plainText(log.text);
    }
    return text;
}

int runSeal(Frontend& front, const std::vector<std::string>& args)
{
    // Scans every argument before parsing, so --help wins wherever it appears.
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            std::fputs(kSealHelp, front.out());
            return kExitOk;
        }
    SealArgs a;
    std::string error;
    if (!parseArgs(args, a, error)) {
        std::fprintf(front.view().stream(), "quillon-cli seal: %s\n", error.c_str());
        return kExitUsage;
    }

    CliSession s(front);
    s.useDevice(a.device);
    // Built every time but installed in the session only with --yes. Otherwise questions go to the
    // terminal prompt.
    YesPrompt yes(front.prompt());
    if (a.yes)
        s.setPrompt(&yes);
    // Both pages share this context, so they use the same session, zone and UTC choice.
    seal::CBaseDlgESeal context(&s, a.zone);
    context.m_showUtc = a.showUtc;
    seal::CBaseDlgESealTime timePage;
    seal::CBaseDlgESealSyslog journal;
    timePage.setContext(&context);
    journal.setContext(&context);

    bool ok = false;
    bool answered = true;
    if (a.action.empty()) {
        // With no action, both pages are read. Short-circuiting skips the journal when the time
        // page fails, and nothing is printed unless both succeed.
        ok = timePage.show() && journal.show();
        front.view().finishLine();
        if (ok)
            std::fputs((timePageText(timePage, context) + journalText(journal)).c_str(), front.out());
    } else {
        std::string question;
        if (a.action == "restart") {
            question = seal::kRestartQuestion;
        } else if (a.action == "shift") {
            question = "Сместить таблицу времени электронной пломбы?";
        } else {
            const seal::TimeDisplay display = context.display();
            // Without a given time, the question shows the session's current time, in the same
            // display (UTC or zone) as the pages.
            const std::int64_t t = a.hasTime ? seal::fieldsToTime(a.time, display) : std::int64_t(s.timing().now());
            question = "Синхронизовать время электронной пломбы: " + seal::timeText(t, "---", display) + "?";
            // Hands the given time to the page as the dialog's pickers would hold it, or empty
            // fields when syncing to the PC time.
            timePage.setDateTimePickers(a.hasTime ? a.time : seal::DateTimeFields{});
        }
        // Defaults to No. When answered No, `ok` stays false, so the run exits with kExitFailed
        // and the "not done" note is printed.
        answered = s.prompt().askYesNo(question, false);
        if (answered) {
            if (a.action == "restart")
                ok = timePage.runRestart();
            else if (a.action == "shift")
                ok = timePage.shiftTimeTable();
            else
                ok = a.hasTime ? timePage.synchroniseSpecifiedTime() : timePage.synchroniseLocalTime();
            front.view().finishLine();
            // After sync or shift, the clock block and time table are printed again. After
            // restart, nothing is printed.
            if (ok && a.action != "restart")
                std::fputs(clockText(timePage, context).c_str(), front.out());
        }
    }
    front.view().finishLine();
    // `answered` can be false only when an action's question was declined. In show mode it stays
    // true.
    if (!answered)
        std::fprintf(front.view().stream(), "quillon-cli seal: %s not done (no --yes, or answered No)\n",
                     a.action.c_str());
    s.CloseLink();
    return ok ? kExitOk : kExitFailed;
}

const CommandRegistration registration({
    "seal",
    "<device> [-s <baud>] [--zone <hours>] [sync [<time>] | shift | restart] [--yes]",
    "print the electronic seal's version, errors, pins, clock, time table and sensor events,\n"
    "      or synchronise its clock, shift its time table, restart it (see seal --help)",
    runSeal,
});

}  // namespace
}  // namespace cli
