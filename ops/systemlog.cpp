#include "ops/systemlog.h"

#include "ops/logdecoder.h"
#include "session/mybaseconnect.h"

namespace ops {
namespace {

constexpr std::uint16_t kWholeReply = 1030;
constexpr std::uint16_t kFirstPart = 1035;

enum class Received { Reply, Nothing, Ended };

// One reply head with its data blocks; a device that stays silent is asked to
// answer again by simply reading on, `tries` times in all.
Received receive(lnk::CFWSend& send, lnk::CFWSend::Reply& reply, int tries)
{
    for (int i = 0; i < tries; ++i) {
        switch (send.ReceiveReply(reply)) {
        case lnk::CFWSend::ReplyOutcome::Received:
            return Received::Reply;
        case lnk::CFWSend::ReplyOutcome::Ended:
            return Received::Ended;
        case lnk::CFWSend::ReplyOutcome::NoAnswer:
            break;
        }
    }
    return Received::Nothing;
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
    for (int attempt = 0; attempt < 2; ++attempt) {
        s.timing().pause(10);
        if (!send.Command(code, value))
            return out;
        lnk::CFWSend::Reply reply;
        const Received first = receive(send, reply, 3);
        if (first == Received::Ended)
            return out;
        if (first == Received::Nothing)
            continue;
        if (reply.code == kWholeReply) {
            out.ok = true;
            out.hasData = reply.data != nullptr;
            append(out, reply);
            out.length = reply.data ? static_cast<std::int64_t>(out.data.size()) : reply.value;
            return out;
        }
        if (reply.code != kFirstPart) {
            s.progress().reportError("Ошибка передачи!");
            return out;
        }
        append(out, reply);
        for (;;) {
            const Received part = receive(send, reply, 5);
            if (part == Received::Ended)
                return MultiPartReply{};
            if (part == Received::Nothing) {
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
    if (!reply.ok || (!reply.hasData && reply.length != 0)) {
        s.EndOperation(false, false);
        return result;
    }
    result.ok = true;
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
