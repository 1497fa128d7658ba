/*
 * Builds the journal page as one group per sensor, each with a read-only text, size and index, and
 * a save button. The control ids come from kIds in sensor order. updateControls copies the base
 * class's m_sensors into these controls, and saveSensor hands one sensor's text to saveTextAs with
 * the session's prompt.
 */
#include "ui/dialogs/dlgesealsyslog.h"

#include "seal/basedlgeseal.h"
#include "session/mybaseconnect.h"
#include "ui/common/controlid.h"
#include "ui/dialogs/dlgsyslog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ui {
namespace {

struct SensorIds {
    int text, size, index, save;
};

// One row per sensor, indexed like m_sensors and m_controls; the array length is tied to
// seal::kSensorCount.
constexpr SensorIds kIds[seal::kSensorCount] = {
    {1101, 1011, 1301, 1005},
    {1008, 1302, 2107, 1006},
    {1009, 1012, 2109, 2013},
};

} // namespace

CDlgESealSyslog::CDlgESealSyslog(QWidget* parent) : QWidget(parent)
{
    auto* top = new QHBoxLayout(this);
    for (int sensor = 0; sensor < seal::kSensorCount; ++sensor) {
        const SensorIds& ids = kIds[sensor];
        SensorControls& c = m_controls[static_cast<std::size_t>(sensor)];
        c.text = withId(new QPlainTextEdit, ids.text);
        c.text->setReadOnly(true);
    c.text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        c.text->setLineWrapMode(QPlainTextEdit::NoWrap);
        c.size = withId(new QLineEdit, ids.size);
        c.size->setReadOnly(true);
        c.index = withId(new QLineEdit, ids.index);
        c.index->setReadOnly(true);
        auto* save = withId(new QPushButton(QStringLiteral("Сохранить")), ids.save);
        // sensor is captured by value, so each button keeps its own index after the loop ends.
        connect(save, &QPushButton::clicked, this, [this, sensor] { saveSensor(sensor); });

        auto* box = new QGroupBox(QString::fromUtf8(seal::sensorTitle(sensor)));
        auto* grid = new QGridLayout(box);
        grid->addWidget(c.text, 0, 0, 1, 4);
        grid->addWidget(new QLabel(QStringLiteral("Размер")), 1, 0);
        grid->addWidget(c.size, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Индекс")), 1, 2);
        grid->addWidget(c.index, 1, 3);
        grid->addWidget(save, 2, 3);
        top->addWidget(box);
    }
}

bool CDlgESealSyslog::saveSensor(int sensor)
{
    // Fails without a seal context, without a session, or for an index outside 0..kSensorCount-1.
    if (!m_seal || !m_seal->session() || sensor < 0 || sensor >= seal::kSensorCount)
        return false;
    return saveTextAs(m_seal->session()->prompt(), "", m_sensors[static_cast<std::size_t>(sensor)].text);
}

void CDlgESealSyslog::updateControls()
{
    // m_controls and m_sensors are indexed alike, so one loop fills all three controls of each
    // sensor.
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        m_controls[i].text->setPlainText(QString::fromStdString(m_sensors[i].text));
        m_controls[i].size->setText(QString::number(m_sensors[i].size));
        m_controls[i].index->setText(QString::number(m_sensors[i].index));
    }
}

} // namespace ui
