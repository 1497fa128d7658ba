/*
 * Runs each seal request through the session: it sets the progress caption, sends through the
 * session's sender and turns the reply into decoded data, with request and the requestInto
 * template shared by the read methods. Commands without data go through commandWithCompletion,
 * which waits for the device's completion of the same code. The operation bracket and the Yes/No
 * question are passed straight to the session. readTimeTable keeps its table in the context, and
 * readEvents renders event times with that stored table.
 */
#include "seal/basedlgeseal.h"

#include "seal/sealtexts.h"
#include "session/mybaseconnect.h"

namespace seal {

namespace {

// Request codes of the seal and the codes of their replies.
constexpr uint32_t kVersionArgument = 3; // of the value query, command 2010
constexpr uint16_t kReadErrors = 2310, kErrorsReply = 2438;
constexpr uint16_t kReadPins = 2311, kPinsReply = 2440;
constexpr uint32_t kPinsArgument = 16;
constexpr uint16_t kReadTimeTable = 2305, kTimeTableReply = 2435;
constexpr uint16_t kReadClock = 2304, kClockReply = 2432;
constexpr uint16_t kReadEvents = 2309, kEventsReply = 2437;
constexpr uint16_t kSynchronise = 2306;
constexpr uint16_t kShiftTimeTable = 2314;
constexpr uint16_t kRestartSeal = 2315;

} // namespace

CBaseDlgESeal::CBaseDlgESeal(session::CMyBaseConnect* session, int32_t zone)
    : m_zone(zone), m_session(session)
{
}

std::optional<std::vector<uint8_t>> CBaseDlgESeal::request(const char* title, uint16_t code,
                                                           uint32_t argument, uint16_t replyCode)
{
    m_session->progress().setCaption(title);
    // size starts at -1, so a size that RequestData leaves unset reads as a failure rather than as
    // an empty reply.
    int64_t size = -1;
    std::unique_ptr<uint8_t[]> data = m_session->send().RequestData(code, argument, replyCode, size);
    if (data)
        return std::vector<uint8_t>(data.get(), data.get() + size);
    // The device answers an empty reply with the expected code and no data block.
    if (size >= 0)
        return std::vector<uint8_t>{};
    // Only size -11 shows the no-answer box; any other negative size returns nothing, with no
    // message from here.
    if (size == -11)
        m_session->prompt().messageBox("Нет ответа от электронной пломбы!", session::Icon::Error);
    return std::nullopt;
}

template <typename T>
bool CBaseDlgESeal::requestInto(T& out, const char* title, uint16_t code, uint32_t argument,
                                uint16_t replyCode, T (*decode)(const uint8_t*, size_t))
{
    // out is cleared first, so a failed request leaves default values rather than the data of an
    // earlier read.
    out = {};
    auto reply = request(title, code, argument, replyCode);
    if (!reply)
        return false;
    // An empty reply still calls decode, with size 0; the decoders then leave their defaults, e.g.
    // an empty time table.
    out = decode(reply->data(), reply->size());
    return true;
}

bool CBaseDlgESeal::readVersion(std::string& text)
{
    text.clear();
    m_session->progress().setCaption("Запрос версии пломбы");
    uint16_t word = 0;
    uint32_t value = 0;
    if (!m_session->send().QueryValue(kVersionArgument, word, value)) {
        // The value query reports nothing itself; without this the page would fail in silence.
        m_session->progress().reportError("Нет ответа!");
        return false;
    }
    text = versionText(value);
    return true;
}

bool CBaseDlgESeal::readErrors(SealErrors& errors)
{
    return requestInto(errors, "Запрос ошибок пломбы", kReadErrors, 0, kErrorsReply, decodeErrors);
}

bool CBaseDlgESeal::readPins(PinTexts& pins)
{
    return requestInto(pins, "Запрос состояния пинов", kReadPins, kPinsArgument, kPinsReply, decodePins);
}

bool CBaseDlgESeal::readTimeTable()
{
    return requestInto(m_timeTable, "Запрос таблицы времени", kReadTimeTable, 0, kTimeTableReply, decodeTimeTable);
}

bool CBaseDlgESeal::readClock(ClockReply& clock)
{
    return requestInto(clock, "Чтение времени", kReadClock, 0, kClockReply, decodeClock);
}

bool CBaseDlgESeal::readEvents(int sensor, SensorLog& log)
{
    // The sensor number is the request argument.
    auto reply = request("Запрос событий эл.пломбы", kReadEvents, uint32_t(sensor), kEventsReply);
    if (!reply)
        return false;
    EventsReply events = decodeEvents(reply->data(), reply->size());
    // size and index come from the reply header even when fewer records were decoded than it
    // announces.
    log.size = events.size;
    log.index = events.index;
    // Times depend on the context's time table and display as they are now; the table comes from
    // the last readTimeTable.
    log.text = eventText(events.records, m_timeTable, display());
    return true;
}

bool CBaseDlgESeal::synchroniseTime(int64_t t)
{
    m_session->progress().setCaption("Синхронизация времени в Эл.Пломбе");
    m_session->progress().setStatus("Передача файла");
    // Only the low 32 bits of t are sent, little-endian; e.g. t = 0x12345678 goes out as bytes 78
    // 56 34 12.
    const uint32_t low = uint32_t(t);
    const uint8_t data[4] = {uint8_t(low), uint8_t(low >> 8), uint8_t(low >> 16), uint8_t(low >> 24)};
    if (!m_session->send().SendData(kSynchronise, data, sizeof data, 0))
        return false;
    // Success needs both the data transfer and the completion for the same command code.
    return m_session->send().WaitCompletion(nullptr, kSynchronise);
}

bool CBaseDlgESeal::commandWithCompletion(uint16_t code)
{
    // The short pause comes before every data-less command that waits for completion.
    m_session->timing().pause(10);
    if (!m_session->send().Command(code, 0))
        return false;
    return m_session->send().WaitCompletion("", code);
}

bool CBaseDlgESeal::shiftTimeTable()
{
    return commandWithCompletion(kShiftTimeTable);
}

bool CBaseDlgESeal::restartSeal()
{
    return commandWithCompletion(kRestartSeal);
}

void CBaseDlgESeal::beginOperation()
{
    m_session->BeginOperation();
}

bool CBaseDlgESeal::checkLink()
{
    return m_session->CheckLink();
}

bool CBaseDlgESeal::confirm(const std::string& question)
{
    return m_session->prompt().askYesNo(question, false);
}

void CBaseDlgESeal::endOperation(bool result, bool announce)
{
    m_session->EndOperation(result, announce);
}

} // namespace seal
