// The passport and file table decoders on arbitrary reply bytes: every length,
// including those between the layouts, must decode within the bytes given.
#include <cstddef>
#include <cstdint>

#include "ops/filetable.h"
#include "session/passport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    session::decodePassport(data, size);
    ops::decodeFileTable(data, size);
    return 0;
}
