#pragma once
// The seal dialog's time page: clock, time table, version, error record and pins, with the
// buttons that read, synchronise and shift the clock and restart the seal.
#include "seal/basedlgesealtime.h"

#include <QWidget>

class QDateEdit;
class QLineEdit;
class QTimeEdit;
class QTreeWidget;

namespace ui {

class CDlgESealTime : public QWidget, public seal::CBaseDlgESealTime {
    Q_OBJECT
public:
    explicit CDlgESealTime(QWidget* parent = nullptr);

    void readFields() override;
    void setDateTimePickers(const seal::DateTimeFields& fields) override;

protected:
    void updateControls() override;

private:
    // Runs a button's operation, then shows what the page holds.
    template <typename F>
    void button(F operation);

    QTreeWidget* m_list;
    QLineEdit *m_hardware, *m_device, *m_differenceEdit, *m_zone, *m_versionEdit;
    QLineEdit *m_errorCode, *m_errorParameter, *m_errorCounter, *m_pinsCurrent, *m_pinsProcessed;
    QDateEdit* m_date;
    QTimeEdit* m_time;
};

} // namespace ui
