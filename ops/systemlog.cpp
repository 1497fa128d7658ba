/*
 * Runs requests whose replies may arrive in several parts, and uses this to read the system log.
 * multiPartRequest sends a command and collects the replies: code 1030 carries a whole reply or
 * the last part, and 1035 carries each earlier part. The data of all parts are concatenated into
 * one MultiPartReply. readLog brackets one such request with BeginOperation/EndOperation and
 * converts the collected bytes with logText.
 */
#include "ops/systemlog.h"

#include "ops/logdecoder.h"
#include "session/mybaseconnect.h"

namespace ops {
namespace {

constexpr std::uint16_t kWholeReply = 1030;
constexpr std::uint16_t kFirstPart = 1035;

using Outcome = lnk::CFWSend::ReplyOutcome;

// One reply head with its data blocks, read again while nothing at all arrives,
// `tries` times in all.
Outcome receive(lnk::CFWSend& send, lnk::CFWSend::Reply& reply, int tries)
{
    Outcome outcome = Outcome::NoAnswer;
    // Retries only while nothing arrives; any other outcome stops at once.
    for (int i = 0; i < tries && outcome == Outcome::NoAnswer; ++i)
        outcome = send.ReceiveReply(reply);
    return outcome;
}

void append(MultiPartReply& out, const lnk::CFWSend::Reply& reply)
{
    if (reply.data)
        out.data.append(reinterpret_cast<const char*>(reply.data.get()), reply.size);
}

} // namespace

MultiPartReply multiPartRequest(session::CMyBaseConnect& s, std::uint16_t code, std::uint32_t value)
{
    MultiPartReply out;
    lnk::CFWSend& send = s.send();
    // The command is sent a second time only when the first reply gets no answer after three
    // tries; after two such rounds, "no answer" is reported.
    for (int attempt = 0; attempt < 2; ++attempt) {
        s.timing().pause(10);
        if (!send.Command(code, value))
            return out;
        lnk::CFWSend::Reply reply;
        const Outcome first = receive(send, reply, 3);
        // An Ended outcome returns a failed result without any message.
        if (first == Outcome::Ended)
            return out;
        if (first == Outcome::NoAnswer)
            continue;
        if (reply.code == kWholeReply) {
            out.ok = true;
            out.hasData = reply.data != nullptr;
            append(out, reply);
            // With data, the length is the data size; without data, it is the reply's value. For
            // example, no data and value 0 means an empty log.
            out.length = reply.data ? static_cast<std::int64_t>(out.data.size()) : reply.value;
            return out;
        }
        if (reply.code != kFirstPart) {
            s.progress().reportError("Ошибка передачи!");
            return out;
        }
        // The first part is kept, and each following part gets five tries.
        append(out, reply);
        for (;;) {
            const Outcome part = receive(send, reply, 5);
            // Any fault in the middle of the sequence discards the parts already collected and
            // returns an empty, failed reply.
            if (part == Outcome::Ended)
                return MultiPartReply{};
            if (part == Outcome::NoAnswer) {
                s.progress().reportError("Нет ответа!");
                return MultiPartReply{};
            }
            if (reply.code != kWholeReply && reply.code != kFirstPart) {
                s.progress().reportError("Ошибка передачи!");
                return MultiPartReply{};
            }
            append(out, reply);
            if (reply.code == kWholeReply)
                break;
        }
        out.ok = true;
        out.hasData = true;
        out.length = static_cast<std::int64_t>(out.data.size());
        return out;
    }
    s.progress().reportError("Нет ответа!");
    return out;
}

LogRead readLog(session::CMyBaseConnect& s, std::uint32_t selector, bool emptyNotice)
{
    LogRead result;
    s.BeginOperation();
    s.progress().setCaption("Чтение системного лога");
    const MultiPartReply reply = multiPartRequest(s, kReadLogCommand, selector);
    // The read also fails when the reply carries no data but states a non-zero length.
    if (!reply.ok || (!reply.hasData && reply.length != 0)) {
        s.EndOperation(false, false);
        return result;
    }
    result.ok = true;
    // An empty log still counts as success; the warning box appears only when emptyNotice is set.
    if (!reply.hasData) {
        result.empty = true;
        if (emptyNotice)
            s.prompt().messageBox("Нет данных", session::Icon::Warning);
        s.EndOperation(true, false);
        return result;
    }
    result.text = logText(reply.data);
    s.EndOperation(true, false);
    return result;
}

} // namespace ops
