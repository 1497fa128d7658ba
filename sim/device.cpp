/*
 * Holds the simulated device's handler tables and its changing state: the clock offset and the
 * last upload per code. The constructor seeds the clock from the config and installs the handlers.
 * handle() then sends each C frame through the command table and each F frame through the upload
 * table, falling back to the catch-all handler for codes without one. Registering a code again
 * replaces its handler, so the last install for a code is the one that runs.
 */
#include "sim/device.h"

#include "sim/handlers.h"
#include "sim/services.h"

namespace sim {

Device::Device(DeviceConfig config) : m_config(std::move(config))
{
    if (m_config.clock)
        setClock(*m_config.clock);
    // Before the base handlers, so that the device file's canned answers take their place.
    installServiceHandlers(*this);
    installBaseHandlers(*this);
}

void Device::onCommand(std::uint16_t code, Handler handler)
{
    m_commands[code] = std::move(handler);
}

Device::Handler Device::commandHandler(std::uint16_t code) const
{
    const auto it = m_commands.find(code);
    // Returns a copy of the handler, so the caller can keep and call it after registering another
    // one under the same code.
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
    // Frames of other kinds leave h null, and an unset fallback is an empty function; both are
    // skipped without any answer.
    if (h && *h)
        (*h)(exchange, frame);
}

lnk::DateTimeFields Device::clock() const
{
    return lnk::fieldsOfLocalTime(std::time(nullptr) + m_clockOffset);
}

void Device::setClock(const lnk::DateTimeFields& fields)
{
    // Stores only the difference from the host clock, so clock() keeps advancing from the given
    // value. For example, setting a time one hour ahead gives an offset of 3600.
    m_clockOffset = lnk::localTimeOf(fields) - std::time(nullptr);
}

void Device::storeUpload(std::uint16_t code, Upload upload)
{
    m_received[code] = std::move(upload);
}

const Device::Upload* Device::upload(std::uint16_t code) const
{
    const auto it = m_received.find(code);
    // The pointer refers to the map element. A later storeUpload for the same code replaces the
    // content it points to.
    return it == m_received.end() ? nullptr : &it->second;
}

} // namespace sim
