/*
 * Wires the batch session to the terminal front end's progress, prompt and optional clock. It then
 * copies a parsed device choice into the session's transport fields before connecting.
 */
#include "front/clisession.h"

namespace cli {

CliSession::CliSession(Frontend& front) {
    setProgress(&front.progress());
    setPrompt(&front.prompt());
    // Without a front-end clock the session keeps its own timing.
    if (front.timing()) setTiming(front.timing());
}

void CliSession::useDevice(const DeviceOptions& device) {
    if (device.serial) {
        m_transport = session::kTransportSerial;
        m_serialPort = device.port;
        m_serialSpeed = device.speed;
    } else {
        m_transport = session::kTransportNetwork;
        m_address = device.address;
    }
}

}  // namespace cli
