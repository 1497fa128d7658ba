#include "sim/device.h"

#include "sim/handlers.h"

namespace sim {

namespace {

// Calendar fields as seconds, with no time zone: the device clock has none.
std::time_t secondsOf(const lnk::DateTimeFields& f)
{
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    return timegm(&tm);
}

} // namespace

Device::Device(DeviceConfig config) : m_config(std::move(config))
{
    if (m_config.clock) {
        setClock(*m_config.clock);
    } else {
        const std::time_t now = std::time(nullptr);
        setClock(lnk::fieldsOfLocalTime(now));
    }
    installBaseHandlers(*this);
}

void Device::onCommand(std::uint16_t code, Handler handler)
{
    m_commands[code] = std::move(handler);
}

Device::Handler Device::commandHandler(std::uint16_t code) const
{
    const auto it = m_commands.find(code);
    return it != m_commands.end() ? it->second : Handler{};
}

void Device::onUpload(std::uint16_t code, Handler handler)
{
    m_uploads[code] = std::move(handler);
}

void Device::onOtherCommand(Handler handler)
{
    m_otherCommand = std::move(handler);
}

void Device::onOtherUpload(Handler handler)
{
    m_otherUpload = std::move(handler);
}

void Device::handle(Exchange& exchange, const lnk::Frame& frame)
{
    const Handler* h = nullptr;
    if (frame.kind == lnk::kind::Command) {
        const auto it = m_commands.find(frame.code);
        h = it != m_commands.end() ? &it->second : &m_otherCommand;
    } else if (frame.kind == lnk::kind::File) {
        const auto it = m_uploads.find(frame.code);
        h = it != m_uploads.end() ? &it->second : &m_otherUpload;
    }
    if (h && *h)
        (*h)(exchange, frame);
}

lnk::DateTimeFields Device::clock() const
{
    const std::time_t t = std::time(nullptr) + m_clockOffset;
    std::tm tm{};
    gmtime_r(&t, &tm);
    lnk::DateTimeFields f;
    f.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
    f.month = static_cast<std::uint8_t>(tm.tm_mon + 1);
    f.day = static_cast<std::uint8_t>(tm.tm_mday);
    f.hour = static_cast<std::uint8_t>(tm.tm_hour);
    f.minute = static_cast<std::uint8_t>(tm.tm_min);
    f.second = static_cast<std::uint8_t>(tm.tm_sec);
    return f;
}

void Device::setClock(const lnk::DateTimeFields& fields)
{
    m_clockOffset = secondsOf(fields) - std::time(nullptr);
}

void Device::storeUpload(std::uint16_t code, Upload upload)
{
    m_received[code] = std::move(upload);
}

const Device::Upload* Device::upload(std::uint16_t code) const
{
    const auto it = m_received.find(code);
    return it == m_received.end() ? nullptr : &it->second;
}

} // namespace sim
