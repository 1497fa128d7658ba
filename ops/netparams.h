#pragma once
// Reading and writing the programmer's network parameters on the device. Neither
// brackets itself with BeginOperation/EndOperation: the caller does.

#include "ops/netparamsdocument.h"

namespace session { class CMyBaseConnect; }

namespace ops {

// *Read network parameters*: the defaults first; a device that does not know the
// request (or sends no data) leaves them and still succeeds.
bool readNetParams(session::CMyBaseConnect& s, NetParams& params);
// *Write network parameters*: the document with its terminating NUL as file 1011,
// then the completion wait.
bool writeNetParams(session::CMyBaseConnect& s, const NetParams& params);
// The values the settings file gave (WriterConfig, DiagConfig).
NetParams settingsNetParams(const session::CMyBaseConnect& s);

} // namespace ops
