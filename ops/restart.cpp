/*
 * Restarts the device in one bracketed operation. A value query first confirms the link; then,
 * after a short pause, the restart command is sent and its completion awaited. At the end the link
 * is closed if it is still connected.
 */
#include "ops/restart.h"

#include "session/mybaseconnect.h"

namespace ops {
namespace {

constexpr std::uint16_t kRestartCommand = 2041;

} // namespace

bool restartDevice(session::CMyBaseConnect& s)
{
    s.BeginOperation();
    std::uint16_t word = 0;
    std::uint32_t dword = 0;
    // Only the query's success matters here. A failed query shows a link-error box and skips the
    // restart.
    bool ok = s.send().QueryValue(0, word, dword);
    if (!ok) {
        s.prompt().messageBox("Ошибка связи", session::Icon::Error);
    } else {
        s.timing().pause(10);
        ok = s.send().Command(kRestartCommand, 0) && s.send().WaitCompletion("Перезапуск", kRestartCommand);
    }
    s.EndOperation(ok, false);
    if (s.m_connected)
        s.CloseLink();
    return ok;
}

} // namespace ops
