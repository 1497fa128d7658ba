// The session quillon-cli runs: the batch-capable session wired to the
// terminal front end. The device's address or port is set by the command
// before it connects, so opening a link needs no fields to read.
#pragma once

#include "front/deviceoptions.h"
#include "front/frontend.h"
#include "ops/batchconnect.h"

namespace cli {

class CliSession : public ops::CBatchConnect {
public:
    explicit CliSession(Frontend& front);

    // Chooses the transport, address, port and speed of the device.
    void useDevice(const DeviceOptions& device);

    void OnBeforeOpenLink() override {}
    void OnClosePanel() override { m_closeRequested = true; }

    bool closeRequested() const { return m_closeRequested; }

private:
    bool m_closeRequested = false;
};

}  // namespace cli
