// Data of the seal's journal page: the event text, size and index of each of the three
// sensors ("Датчик корпуса", "Нижний клемник", "Верхний клемник").
#pragma once

#include "seal/basedlgeseal.h"
#include "seal/basedlgitemseal.h"
#include "seal/sealtexts.h"

#include <array>

namespace seal {

class CBaseDlgESealSyslog : public CBaseDlgItemSeal {
public:
    int templateId() const override { return kJournalPageTemplate; }
    const char* tabTitle() const override { return "  Журнал  "; }
    void clear() override { m_sensors = {}; }
    // The events of sensors 0, 1, 2; stops at the first failure. Times are shown with the
    // context's time table as it stands (the time page reads it).
    bool load(bool ownOperation) override;

    std::array<SensorLog, kSensorCount> m_sensors;
};

} // namespace seal
