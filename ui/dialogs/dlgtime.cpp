/*
 * Builds the time settings dialog: PC time and the difference as read-only fields, date and time
 * pickers for the device clock, and a time-zone edit. Each button first checks the zone with
 * readFields. It then brackets its device work with the session's BeginOperation and EndOperation,
 * and finally refreshes the read-only fields with writeFields. With no session the dialog still
 * works as a form, but nothing reaches a device.
 */
#include "ui/dialogs/dlgtime.h"

#include "ops/timepage.h"
#include "session/mybaseconnect.h"
#include "ui/common/controlid.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <ctime>

namespace ui {
namespace {

// These are the accepted whole-hour zone bounds, inclusive, checked in readFields and repeated in
// its message.
constexpr int kZoneMin = -13;
constexpr int kZoneMax = 13;

} // namespace

CDlgTime::CDlgTime(session::CMyBaseConnect* session, int zone, QWidget* parent)
    : QDialog(parent), m_session(session), m_zone(zone)
{
    setWindowTitle(QStringLiteral("Настройка времени"));
    m_pcTime = withId(new QLineEdit, 1008);
    m_pcTime->setReadOnly(true);
    m_difference = withId(new QLineEdit, 1009);
    m_difference->setReadOnly(true);
    m_date = withId(new QDateEdit, 1084);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    m_time = withId(new QTimeEdit, 1083);
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_zoneEdit = withId(new QLineEdit, 1011);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Локальное время")), 0, 0);
    form->addWidget(m_pcTime, 0, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Разница, сек")), 1, 0);
    form->addWidget(m_difference, 1, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Время в устройстве")), 2, 0);
    form->addWidget(m_date, 2, 1);
    form->addWidget(m_time, 2, 2);
    form->addWidget(new QLabel(QStringLiteral("Часовой пояс")), 3, 0);
    form->addWidget(m_zoneEdit, 3, 1);

    auto* read = withId(new QPushButton(QStringLiteral("Прочитать время")), 1005);
    auto* set = withId(new QPushButton(QStringLiteral("Установить время")), 1006);
    auto* setLocal = withId(new QPushButton(QStringLiteral("Установить локальное время")), 2013);
    auto* close = withId(new QPushButton(QStringLiteral("Закрыть")), 2);
    connect(read, &QPushButton::clicked, this, &CDlgTime::readTime);
    connect(set, &QPushButton::clicked, this, &CDlgTime::setTime);
    connect(setLocal, &QPushButton::clicked, this, &CDlgTime::setLocalTime);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {read, set, setLocal})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* top = new QHBoxLayout(this);
    top->addLayout(form, 1);
    top->addLayout(buttons);
    // This runs before any read, so the fields show the zone given to the constructor and the
    // session's current PC time and difference.
    writeFields();
}

const std::string& CDlgTime::deviceTimeText() const
{
    // A static empty string gives the returned reference something lasting to point at when there
    // is no session.
    static const std::string kNone;
    return m_session ? m_session->m_deviceTimeText : kNone;
}

void CDlgTime::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_readOnShow) {
        m_readOnShow = false;
        // The read runs directly here, on the first show only. A failure does not close the
        // dialog, so no deferral is needed.
        readTime();
    }
}

void CDlgTime::showDeviceTime(const ops::ClockFields& shown)
{
    // This override only fills the pickers; the read-only fields are refreshed separately by
    // writeFields.
    m_date->setDate(QDate(shown.year, shown.month, shown.day));
    m_time->setTime(QTime(shown.hour, shown.minute, shown.second));
}

bool CDlgTime::readFields()
{
    bool ok = false;
    // Surrounding spaces are trimmed first. For example, " -3 " is accepted, while "3.5", "" and
    // "14" all fail.
    const int zone = m_zoneEdit->text().trimmed().toInt(&ok);
    if (!ok || zone < kZoneMin || zone > kZoneMax) {
        const std::string text = "Введите целое число от -13 до 13.";
        if (m_session)
            m_session->prompt().messageBox(text, session::Icon::Warning);
        // Focus returns to the edit with its text selected, so the user can retype at once.
        m_zoneEdit->setFocus();
        m_zoneEdit->selectAll();
        return false;
    }
    m_zone = zone;
    if (m_session)
        m_session->m_timeZone = zone;
    return true;
}

void CDlgTime::writeFields()
{
    m_zoneEdit->setText(QString::number(m_zone));
    if (!m_session)
        return;
    m_pcTime->setText(QString::fromStdString(m_session->m_pcTimeText));
    m_difference->setText(QString::number(m_session->m_timeDifference));
}

void CDlgTime::readTime()
{
    // An invalid zone stops the read before any operation begins.
    if (!readFields())
        return;
    if (m_session) {
        session::CMyBaseConnect& s = *m_session;
        s.BeginOperation();
        s.progress().setCaption("Чтение времени");
        ops::refreshTimePage(s, this);
        // A failed read has reported itself; the dialog only shows what is left.
        s.EndOperation(true, false);
    }
    writeFields();
}

void CDlgTime::setTime()
{
    if (!readFields())
        return;
    if (m_session) {
        session::CMyBaseConnect& s = *m_session;
        const QDate d = m_date->date();
        const QTime t = m_time->time();
        ops::ClockFields wanted;
        // Every picker field is narrowed to the width of its ClockFields member; QDate and QTime
        // keep them within range.
        wanted.year = static_cast<std::uint16_t>(d.year());
        wanted.month = static_cast<std::uint8_t>(d.month());
        wanted.day = static_cast<std::uint8_t>(d.day());
        wanted.hour = static_cast<std::uint8_t>(t.hour());
        wanted.minute = static_cast<std::uint8_t>(t.minute());
        wanted.second = static_cast<std::uint8_t>(t.second());
        s.BeginOperation();
        bool ok = ops::setDeviceTime(s, wanted);
        if (ok) {
            // After a successful write the code pauses 50 on the session's timing and then reads
            // the page back. The pickers then show what the device holds, not what was sent.
            s.timing().pause(50);
            ok = ops::refreshTimePage(s, this);
        }
        // The result reflects both the write and the read-back, and the true argument makes the
        // session announce it, unlike readTime.
        s.EndOperation(ok, true);
    }
    writeFields();
}

void CDlgTime::setLocalTime()
{
    // The session's clock, so that tests run on their virtual one.
    const std::time_t now = m_session ? m_session->timing().now() : std::time(nullptr);
    std::tm local{};
    // localtime_r converts the time to the local broken-down calendar, which is POSIX.
    localtime_r(&now, &local);
    // The tm fields count years from 1900 and months from 0, so tm_mon 0 becomes month 1.
    m_date->setDate(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    m_time->setTime(QTime(local.tm_hour, local.tm_min, local.tm_sec));
    // setTime then writes the pickers as usual, including its zone check and read-back.
    setTime();
}

} // namespace ui
