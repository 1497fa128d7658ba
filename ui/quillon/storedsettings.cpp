/*
 * Reads and writes the panel's five values in the "System" group of the per-user native QSettings
 * store, opening a fresh store object for each call. Keys missing from the store read as -1 for
 * the zone, empty strings for the port names and 0 for the speeds.
 */
#include "ui/quillon/storedsettings.h"

#include <QSettings>
#include <memory>

namespace ui {

namespace {

// The section "System" of the store; QSettings cannot be copied, hence the pointer.
std::unique_ptr<QSettings> systemSection()
{
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zelom"),
                                                QStringLiteral("quillon"));
    // Every key below is read and written inside this group, for example "System/TimeZone".
    settings->beginGroup(QStringLiteral("System"));
    return settings;
}

} // namespace

StoredSettings loadStoredSettings()
{
    const auto store = systemSection();
    QSettings& settings = *store;
    StoredSettings values;
    values.zone = settings.value(QStringLiteral("TimeZone"), -1).toInt();
    values.comPort = settings.value(QStringLiteral("COMport")).toString().toStdString();
    values.speed = settings.value(QStringLiteral("Speed"), 0).toUInt();
    values.bootPort = settings.value(QStringLiteral("BootCOMport")).toString().toStdString();
    values.bootSpeed = settings.value(QStringLiteral("BootSpeed"), 0).toUInt();
    return values;
}

void saveStoredSettings(const StoredSettings& values)
{
    const auto store = systemSection();
    QSettings& settings = *store;
    // QSettings writes these out no later than when the store object is destroyed at the end of
    // this function.
    settings.setValue(QStringLiteral("TimeZone"), values.zone);
    settings.setValue(QStringLiteral("COMport"), QString::fromStdString(values.comPort));
    settings.setValue(QStringLiteral("Speed"), values.speed);
    settings.setValue(QStringLiteral("BootCOMport"), QString::fromStdString(values.bootPort));
    settings.setValue(QStringLiteral("BootSpeed"), values.bootSpeed);
}

} // namespace ui
