#pragma once
// The seal dialog's journal page: the event text, size and index of each of the three
// sensors; each sensor's "Сохранить" writes its text to a file the user chooses.
#include "seal/basedlgesealsyslog.h"

#include <QWidget>

#include <array>

class QLineEdit;
class QPlainTextEdit;

namespace ui {

class CDlgESealSyslog : public QWidget, public seal::CBaseDlgESealSyslog {
    Q_OBJECT
public:
    explicit CDlgESealSyslog(QWidget* parent = nullptr);

    // True when the sensor's text was written.
    bool saveSensor(int sensor);

protected:
    void updateControls() override;

private:
    struct SensorControls {
        QPlainTextEdit* text;
        QLineEdit* size;
        QLineEdit* index;
    };
    std::array<SensorControls, seal::kSensorCount> m_controls{};
};

} // namespace ui
