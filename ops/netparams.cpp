/*
 * Reads and writes the network-parameter document (file code 1011) through the connection's
 * sender, and builds NetParams from the settings values held on the connection. Reading issues
 * request 2002 and parses the reply over default values. Writing serialises the parameters, sends
 * the text, and waits for the FLASH write to finish.
 */
#include "ops/netparams.h"

#include "session/mybaseconnect.h"

namespace ops {
namespace {

constexpr std::uint16_t kReadRequest = 2002;
constexpr std::uint16_t kDocumentCode = 1011;
// The size the request reports when the device does not know it.
constexpr std::int64_t kNotSupported = -11;

} // namespace

bool readNetParams(session::CMyBaseConnect& s, NetParams& params)
{
    params = NetParams{};
    s.progress().setCaption("Чтение параметров программатора");
    std::int64_t size = 0;
    const auto data = s.send().RequestData(kReadRequest, 0, kDocumentCode, size);
    // With no data, the read succeeds when the size is non-negative or equals kNotSupported; any
    // other negative size is a failure. Params keep their defaults in every one of these cases.
    if (!data)
        return size >= 0 || size == kNotSupported;
    // The parse result is not checked, so a document that fails to parse leaves the defaults and
    // still returns true.
    parseNetParamsDocument({reinterpret_cast<const char*>(data.get()), static_cast<std::size_t>(size)}, params);
    return true;
}

bool writeNetParams(session::CMyBaseConnect& s, const NetParams& params)
{
    std::string text = buildNetParamsDocument(params);
    // The device receives the text with its terminating NUL, so the sent length counts the NUL.
    text.push_back('\0');
    s.progress().setCaption("Запись параметров программатора");
    s.progress().setStatus("Передача файла");
    if (!s.send().SendData(kDocumentCode, reinterpret_cast<const std::uint8_t*>(text.data()),
                           static_cast<std::uint32_t>(text.size()), 0))
        return false;
    return s.send().WaitCompletion("Запись во FLASH", kDocumentCode);
}

NetParams settingsNetParams(const session::CMyBaseConnect& s)
{
    NetParams p;
    p.port = s.m_writerPort;
    p.address = s.m_writerAddress;
    p.mask = s.m_writerMask;
    p.gateway = s.m_writerGateway;
    p.diagAddress = s.m_diagAddress;
    p.diagMask = s.m_diagMask;
    p.diagGateway = s.m_diagGateway;
    return p;
}

} // namespace ops
