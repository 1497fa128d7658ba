#pragma once
// The simulated device: its description, its changing state (clock, received files) and the
// table of request handlers by code. The transport loop hands every C frame (a command or a
// request) and every F frame (an upload header) to handle(); later features add handlers here
// without touching the loop.

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>

#include "link/frame.h"
#include "sim/deviceconfig.h"

namespace sim {

class Exchange;

class Device {
public:
    // A handler answers one frame through the exchange; it may read further frames from it.
    using Handler = std::function<void(Exchange&, const lnk::Frame&)>;

    struct Upload {
        std::uint16_t extra = 0;
        std::string data;
    };

    // Installs the handlers every device has (identification, clock, the device file's answers).
    explicit Device(DeviceConfig config = {});

    const DeviceConfig& config() const { return m_config; }

    void onCommand(std::uint16_t code, Handler handler);
    void onUpload(std::uint16_t code, Handler handler);
    // The handler of a command code (empty when none), for a feature that wraps it.
    Handler commandHandler(std::uint16_t code) const;
    // For codes without a handler of their own.
    void onOtherCommand(Handler handler);
    void onOtherUpload(Handler handler);

    // Runs the handler of a C or F frame; frames of other kinds are not requests and are ignored.
    void handle(Exchange& exchange, const lnk::Frame& frame);

    // The device clock runs on from its start value.
    lnk::DateTimeFields clock() const;
    void setClock(const lnk::DateTimeFields& fields);

    // The last file received under each upload code. Read it while the simulator is stopped.
    void storeUpload(std::uint16_t code, Upload upload);
    const Upload* upload(std::uint16_t code) const;

private:
    DeviceConfig m_config;
    std::map<std::uint16_t, Handler> m_commands;
    std::map<std::uint16_t, Handler> m_uploads;
    Handler m_otherCommand;
    Handler m_otherUpload;
    std::time_t m_clockOffset = 0;  // device clock minus host clock, both read as local time
    std::map<std::uint16_t, Upload> m_received;
};

} // namespace sim
