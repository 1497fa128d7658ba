/*
 * Registers the base handlers on a Device. Built-in answers cover the value query and the clock,
 * and a catch-all gives status 2112 for unknown commands. The device file's replies, completions
 * and uploads follow, plus a catch-all upload that uses the file's default completion. The device
 * file's loops run after the built-ins so that an entry with the same code takes their place.
 */
#include "sim/handlers.h"

#include "sim/device.h"
#include "sim/exchange.h"

namespace sim {

namespace {

constexpr std::uint16_t kNotSupported = 2112;

void answerValueQuery(Exchange& ex, const lnk::Frame& f)
{
    const DeviceConfig& c = ex.device().config();
    if (f.value == 0) {
        // Value 0 asks for identification. The low byte of the code is the kind letter and the
        // high byte the coprocessor count, so letter 0x4B with 2 coprocessors gives 0x024B. The
        // value field carries the version.
        const auto word = static_cast<std::uint16_t>(c.kindLetter | (c.coprocessors << 8));
        ex.sendFrame(lnk::kind::Value, word, c.version);
        return;
    }
    // Each configured value is stored as a pair: the code and the value to send.
    const auto it = c.values.find(f.value);
    if (it == c.values.end())
        ex.reportStatus(kNotSupported, 0);
    else
        ex.sendFrame(lnk::kind::Value, it->second.first, it->second.second);
}

void answerClock(Exchange& ex, const lnk::Frame&)
{
    const lnk::Frame t = lnk::clockFrame(ex.device().clock());
    ex.sendFrame(t.kind, t.code, t.value, t.extra);
}

void answerCanned(Exchange& ex, const CannedReply& r)
{
    // 'F' sends the data as a download, 'S' a bare stop frame, and any other kind one frame of
    // that kind with the stored code and value.
    switch (r.kind) {
    case 'F': ex.sendReply(r.code, r.data); break;
    case 'S': ex.sendFrame(lnk::kind::Stop, 0, 0); break;
    default: ex.sendFrame(r.kind, r.code, r.value); break;
    }
}

void takeUpload(Exchange& ex, const lnk::Frame& header, const Completion& completion)
{
    auto data = ex.receiveUpload(header, completion.kind == Completion::Refuse);
    if (!data)
        return;
    // The header's extra field is stored with the data before the completion goes out. Nothing is
    // stored when the upload did not finish.
    ex.device().storeUpload(header.code, {header.extra, std::move(*data)});
    ex.complete(completion);
}

} // namespace

void installBaseHandlers(Device& device)
{
    const DeviceConfig& c = device.config();
    device.onCommand(lnk::kCmdQueryValue, answerValueQuery);
    device.onCommand(lnk::kCmdReadClock, answerClock);
    device.onOtherCommand([](Exchange& ex, const lnk::Frame&) { ex.reportStatus(kNotSupported, 0); });

    // The device file's answers take the place of built-in ones with the same code.
    for (const auto& [code, reply] : c.replies)
        device.onCommand(code, [reply](Exchange& ex, const lnk::Frame&) { answerCanned(ex, reply); });
    for (const auto& [code, completion] : c.commands)
        device.onCommand(code, [completion](Exchange& ex, const lnk::Frame&) { ex.complete(completion); });
    for (const auto& [code, completion] : c.uploads)
        device.onUpload(code, [completion](Exchange& ex, const lnk::Frame& f) { takeUpload(ex, f, completion); });
    device.onOtherUpload([](Exchange& ex, const lnk::Frame& f) {
        takeUpload(ex, f, ex.device().config().uploadDefault);
    });
}

} // namespace sim
