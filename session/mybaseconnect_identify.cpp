// Connection and identification: from a closed link to a known device with
// its passport, model and file table.
#include <cstdio>

#include "link/datetime.h"
#include "ops/filesender.h"
#include "ops/filetable.h"
#include "ops/imagekind.h"
#include "session/identification.h"
#include "session/mybaseconnect.h"
#include "session/passport.h"

namespace session {

namespace {

constexpr std::uint16_t kCmdPassport = 2000;
constexpr std::uint16_t kReplyPassport = 1000;
constexpr std::uint16_t kWriteProgrammerToRam = 1004;
constexpr int kIdentifyTries = 5;

// These two kinds make ConnectAndIdentify load the programmer into RAM before going on.
bool onlyLoaderRuns(int kind)
{
    return kind == kKindInitial || kind == kKindLoader;
}

} // namespace

int CMyBaseConnect::Identify()
{
    // Reset first so that a failed query leaves the session unidentified; m_description keeps its
    // earlier text.
    m_kind = -1;
    m_programmerRunning = true;
    progress().setCaption("Чтение идентификатора");
    std::uint16_t code = 0;
    std::uint32_t value = 0;
    if (!m_send.QueryValue(0, code, value))
        return -1;

    const Identification id = decodeIdentification(code, value);
    // The coprocessor count is stored even for an unrecognised kind, and the version is zeroed so
    // that only the programmer gets one.
    m_coprocessors = id.coprocessors;
    m_programmerVersion = 0;
    if (id.kind < 0)
        return -1;
    // Assigned rather than appended: identifying twice on one link (after
    // the programmer was loaded) must not repeat the text.
    m_description = describe(id);
    m_programmerRunning = id.programmerRunning;
    m_kind = id.kind;
    if (id.kind == kKindProgrammer) {
        // Only the programmer has its clock read here, after a 100 ms pause and unless DisableRead
        // time is set. A failed read is ignored and leaves the time text empty.
        if (!m_skipTimeRead) {
            m_timing->pause(100);
            ReadDeviceTime();
        }
        m_programmerVersion = id.version;
    }
    return m_kind;
}

bool CMyBaseConnect::ReadPassport()
{
    std::int64_t size = -1;
    const auto data = m_send.RequestData(kCmdPassport, 0, kReplyPassport, size);
    // A negative size, or one above Passport::kMaxLength, is refused and the earlier passport
    // bytes stay.
    if (!data || size < 0 || size > static_cast<std::int64_t>(Passport::kMaxLength))
        return false;
    m_passport.assign(data.get(), data.get() + size);
    return true;
}

bool CMyBaseConnect::DetectModel()
{
    // All passport-derived fields are cleared up front so that a failed read leaves none from an
    // earlier device.
    m_mac.clear();
    m_serial.clear();
    m_serialExtra.clear();
    m_matchText.clear();
    m_modelNumber.clear();
    m_modelText.clear();
    progress().setCaption("Чтение серийного номера");
    if (!ReadPassport())
        return false;

    const Passport p = decodePassport(m_passport.data(), m_passport.size());
    m_passportLength = p.length;
    m_mac = p.mac;
    m_serial = p.serial;
    m_serialExtra = p.serialExtra;
    // Without a model text, the model and match texts stay empty and chooseModel is given an empty
    // string.
    if (p.hasModelText) {
        m_modelText = p.modelText;
        m_matchText = p.matchText;
    }
    const ModelChoice model = chooseModel(m_modelText);
    m_modelNumber = model.number;
    // A model's own files are used only when the settings file configures them.
    const auto index = static_cast<std::size_t>(model.index);
    // Example: model index 2 with no "Config_36" element in the settings falls back to set 0.
    m_modelIndex = index > 0 && m_pathSets[index].configured() ? static_cast<std::uint16_t>(index) : 0;
    // Raised only after a passport was read and decoded.
    OnIdentified();
    return true;
}

bool CMyBaseConnect::ConnectWithRetry(bool report)
{
    progress().setCaption("Подключение");
    if (!OpenLink(report)) {
        if (report)
            EndOperation(false, false);
        return false;
    }
    // Half-second pause after opening, before the first query.
    m_timing->pause(500);
    int kind = -1;
    // Up to five queries 100 ms apart. A cancel seen through isRunning stops the loop at once, and
    // the last result still decides.
    for (int i = 0; i < kIdentifyTries; ++i) {
        kind = Identify();
        if (!progress().isRunning())
            break;
        if (kind != -1)
            return true;
        m_timing->pause(100);
    }
    // Reached after a cancel or five failures; a cancel right after a successful query still
    // counts as success.
    if (kind != -1)
        return true;
    if (report)
        prompt().messageBox("Нет ответа от устройства!", Icon::Error);
    // A failed result makes EndOperation close the open link and enable the controls again.
    EndOperation(false, false);
    return false;
}

bool CMyBaseConnect::ConnectAndIdentify(bool report)
{
    BeginOperation();
    if (!ConnectWithRetry(report))
        return false;

    if (onlyLoaderRuns(m_kind)) {
        m_timing->pause(500);
        progress().setCaption("Загрузка программатора");
        // The image path comes from the path set chosen by the last model detection, which is set
        // 0 until one has run.
        if (!ops::SendFile(*this, kWriteProgrammerToRam, GetPath(ops::kWriter), std::nullopt)) {
            EndOperation(false, false);
            return false;
        }
        // The device needs this long to start the programmer it was sent.
        m_timing->pause(5000);
        // A device still in its loader, or one that comes back in it, would
        // leave the controls locked and the link open: end the operation.
        if (onlyLoaderRuns(Identify())) {
            EndOperation(false, false);
            return false;
        }
        // The link is reopened so that the newly started programmer is identified afresh, with
        // ConnectWithRetry's pauses and retries.
        CloseLink();
        if (!ConnectWithRetry(report))
            return false;
        // Catches a device that is back in its loader after the reconnect.
        if (onlyLoaderRuns(m_kind)) {
            EndOperation(false, false);
            return false;
        }
    }

    // Model detection comes before the file table; either failing ends the operation and closes
    // the link.
    if (!DetectModel() || !ops::ReadFileTable(*this)) {
        EndOperation(false, false);
        return false;
    }
    return true;
}

bool CMyBaseConnect::CheckLink()
{
    std::uint16_t code = 0;
    std::uint32_t value = 0;
    // With no driver attached, the query is skipped and the link is reopened at once.
    if (m_send.driver() && m_send.QueryValue(0, code, value))
        return true;
    CloseLink();
    m_timing->pause(100);
    // With report true, OpenLink shows its own open error, so a failed reopen shows that box and
    // then "Ошибка связи".
    if (OpenLink(true))
        return true;
    prompt().messageBox("Ошибка связи", Icon::Error);
    EndOperation(false, false);
    return false;
}

bool CMyBaseConnect::ReadDeviceTime()
{
    m_deviceTimeText.clear();
    progress().setCaption("Запрос времени");
    lnk::DateTimeFields device;
    if (!m_send.ReadClock(device))
        return false;
    // A result of zero or less is taken as an unreadable clock.
    const std::time_t when = lnk::localTimeOf(device);
    if (when <= 0)
        return false;
    // Example: device 10:00 with m_timeZone 3 is shown as 13:00; on any failure the text stays
    // empty, as it was cleared at the start.
    const lnk::DateTimeFields shown = lnk::fieldsOfLocalTime(when + static_cast<std::time_t>(m_timeZone) * 3600);
    char text[64];
    std::snprintf(text, sizeof text, "%02u/%02u/%u  %02u:%02u:%02u", shown.day, shown.month, shown.year, shown.hour,
                  shown.minute, shown.second);
    m_deviceTimeText = text;
    return true;
}

} // namespace session
