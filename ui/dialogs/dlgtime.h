#pragma once
// "Настройка времени": reads the device clock on opening and on request, writes the picker
// time or the PC's time to it. The zone edit (-13..13 hours) is the session's time zone
// while the dialog is open; the caller takes the zone and the device time text back.
#include "ops/basedlgtime.h"

#include <QDialog>

#include <string>

class QDateEdit;
class QLineEdit;
class QTimeEdit;

namespace session { class CMyBaseConnect; }

namespace ui {

class CDlgTime : public QDialog, public ops::CBaseDlgTime {
    Q_OBJECT
public:
    // session may be null (nothing is read or written then).
    CDlgTime(session::CMyBaseConnect* session, int zone, QWidget* parent = nullptr);

    int zone() const { return m_zone; }
    const std::string& deviceTimeText() const;

    void showDeviceTime(const ops::ClockFields& shown) override;

public slots:
    void readTime();
    void setTime();
    void setLocalTime();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // False (after the range message) when the zone is not a whole number in -13..13.
    bool readFields();
    void writeFields();

    session::CMyBaseConnect* m_session;
    int m_zone;
    bool m_readOnShow = true;
    QLineEdit* m_pcTime;
    QLineEdit* m_difference;
    QDateEdit* m_date;
    QTimeEdit* m_time;
    QLineEdit* m_zoneEdit;
};

} // namespace ui
