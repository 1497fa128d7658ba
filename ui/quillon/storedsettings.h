// The five values the panel keeps in the per-user settings store: QSettings
// of organisation "zelom", application "quillon" (on Linux
// ~/.config/zelom/quillon.conf), section "System".
#pragma once

#include <cstdint>
#include <string>

namespace ui {

struct StoredSettings {
    int zone = -1;               // "TimeZone"
    std::string comPort;         // "COMport"
    std::uint32_t speed = 0;     // "Speed"
    std::string bootPort;        // "BootCOMport"
    std::uint32_t bootSpeed = 0; // "BootSpeed"
    bool operator==(const StoredSettings&) const = default;
};

// Missing keys read as the defaults above.
StoredSettings loadStoredSettings();
// Writes all five together.
void saveStoredSettings(const StoredSettings& values);

} // namespace ui
