#pragma once
// The frame layer with its upload, the operation the file sender calls.

#include "link/fwsend.h"

namespace lnk {

class CFWSend_win : public CFWSend {
public:
    // The upload: an 'F' header (code, size, extra), then after the device's 'b' the data in
    // blocks of the driver's block size, each answered by 'o'. Null data sends a header of
    // size 0 and no blocks. On failure "Ошибка передачи данных!" is reported; refused() tells
    // whether the device refused ('q', 'w' or twenty stray bytes).
    virtual bool SendData(std::uint16_t code, const std::uint8_t* data, std::uint32_t size, std::uint16_t extra);
};

} // namespace lnk
