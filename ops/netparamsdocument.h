#pragma once
// The programmer's network parameters and the XML document (file code 1011) that
// carries them to and from the device. Addresses hold a.b.c.d as a << 24 | ... | d.

#include <cstdint>
#include <string>
#include <string_view>

namespace ops {

struct NetParams {
    std::uint32_t port = 80;
    std::uint32_t address = 0, mask = 0, gateway = 0;
    std::uint32_t diagAddress = 0, diagMask = 0, diagGateway = 0;
    bool operator==(const NetParams&) const = default;
};

// The document text (Windows-1251, CR LF, root "zelom3"), without a terminating NUL.
// Port 0 is written as 80; the "Diag" branch only when the diagnostic address is set.
std::string buildNetParamsDocument(const NetParams& params);
// Reads what the document holds into params; fields it lacks (or that do not parse) keep
// their values, and a document that does not parse changes nothing. False in that case.
bool parseNetParamsDocument(std::string_view text, NetParams& params);

} // namespace ops
