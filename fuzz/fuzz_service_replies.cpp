// The system log, serial FLASH directory and network parameters replies on arbitrary bytes:
// a log of any length (12 + 24k + r), any task name and code, a text log with or without its
// NUL, a short directory, a document that does not parse all decode within the bytes given.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ops/logdecoder.h"
#include "ops/netparamsdocument.h"
#include "ops/serialflashdirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ops::logText(bytes);
    ops::decodeLog(bytes);
    ops::serialFlashRows(bytes);
    ops::NetParams params;
    ops::parseNetParamsDocument(bytes, params);
    return 0;
}
