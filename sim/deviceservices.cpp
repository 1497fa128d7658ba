#include "sim/services.h"

#include "sim/device.h"
#include "sim/exchange.h"

#include <memory>

namespace sim {
namespace {

constexpr std::uint16_t kReadNetParams = 2002;
constexpr std::uint16_t kNetParamsFile = 1011;
constexpr std::uint16_t kRestart = 2041;
constexpr std::uint16_t kSetClock = 2046;
constexpr std::uint16_t kNotSupported = 2112;

// What a programmer fresh from the factory answers, NUL included as it stores it.
const char kDefaultNetParams[] =
    "<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n"
    "<zelom3>\r\n"
    "  <TCPIP>\r\n"
    "    <Ethernet>\r\n"
    "      <Enable>1</Enable>\r\n"
    "      <Port>80</Port>\r\n"
    "      <Address>192.168.0.10</Address>\r\n"
    "      <Mask>255.255.255.0</Mask>\r\n"
    "      <Gateway>192.168.0.1</Gateway>\r\n"
    "    </Ethernet>\r\n"
    "  </TCPIP>\r\n"
    "</zelom3>\r\n";

} // namespace

void installDeviceServices(Device& device)
{
    const ServiceConfig& c = device.config().services;
    auto document = std::make_shared<std::string>(c.netParams ? *c.netParams
                                                              : std::string(kDefaultNetParams, sizeof kDefaultNetParams));
    if (c.netParamsUnsupported) {
        device.onCommand(kReadNetParams, [](Exchange& ex, const lnk::Frame&) { ex.reportStatus(kNotSupported, 0); });
    } else {
        device.onCommand(kReadNetParams,
                         [document](Exchange& ex, const lnk::Frame&) { ex.sendReply(kNetParamsFile, *document); });
    }
    device.onUpload(kNetParamsFile, [document](Exchange& ex, const lnk::Frame& header) {
        auto data = ex.receiveUpload(header, false);
        if (!data)
            return;
        ex.device().storeUpload(header.code, {header.extra, *data});
        *document = std::move(*data);
        ex.complete(Completion{});
    });

    // The clock command carries its fields as the clock reply does; it has no answer.
    device.onCommand(kSetClock, [](Exchange& ex, const lnk::Frame& f) {
        const lnk::DateTimeFields fields = lnk::clockFromFrame(f);
        if (lnk::clockFieldsValid(fields))
            ex.device().setClock(fields);
    });

    // A restarting device reports done and then drops the link.
    device.onCommand(kRestart, [](Exchange& ex, const lnk::Frame&) {
        ex.complete(Completion{});
        ex.drop();
    });
}

} // namespace sim
