/*
 * Builds the seal's time page over CBaseDlgESealTime. It has a table of the time listing,
 * read-only fields for clocks, version, error state and pins, and date, time and zone inputs. Each
 * button runs one base-class operation through button, which refreshes every control afterwards.
 * readFields carries the zone and picker inputs into the base data, setDateTimePickers mirrors
 * base values back into the pickers, and updateControls paints everything from the base members.
 */
#include "ui/dialogs/dlgesealtime.h"

#include "seal/basedlgeseal.h"
#include "seal/sealtexts.h"
#include "ui/common/controlid.h"

#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace ui {
namespace {

// Makes a read-only line edit carrying the given control id.
QLineEdit* readOnly(int id)
{
    auto* e = withId(new QLineEdit, id);
    e->setReadOnly(true);
    return e;
}

} // namespace

// Only builds the controls; they show data once updateControls is called.
CDlgESealTime::CDlgESealTime(QWidget* parent) : QWidget(parent)
{
    m_list = withId(new QTreeWidget, 2001);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList titles;
    // Column titles and starting widths come from seal::kTimeTableColumns, so the table's layout
    // follows that one list.
    for (const seal::ListColumn& c : seal::kTimeTableColumns)
        titles << QString::fromUtf8(c.title);
    m_list->setHeaderLabels(titles);
    // Header labels are centred like the cells that updateControls adds.
    m_list->header()->setDefaultAlignment(Qt::AlignCenter);
    for (int i = 0; i < seal::kTimeTableColumnCount; ++i)
        m_list->setColumnWidth(i, seal::kTimeTableColumns[static_cast<std::size_t>(i)].width);

    m_hardware = readOnly(1101);
    m_device = readOnly(1009);
    m_differenceEdit = readOnly(1301);
    m_date = withId(new QDateEdit, 1084);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The date picker opens a calendar. The formats are day.month.year and 24-hour time with
    // seconds.
    m_date->setCalendarPopup(true);
    m_time = withId(new QTimeEdit, 1083);
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // The zone is the only editable text field; readFields reads it back.
    m_zone = withId(new QLineEdit, 1011);
    m_versionEdit = readOnly(1302);
    m_errorCode = readOnly(2107);
    m_errorParameter = readOnly(1012);
    m_errorCounter = readOnly(2109);
    m_pinsCurrent = readOnly(2112);
    m_pinsProcessed = readOnly(2113);

    auto* read = withId(new QPushButton(QStringLiteral("Прочитать время")), 1005);
    auto* syncLocal = withId(new QPushButton(QStringLiteral("Синхронизовать локальное время")), 1006);
    auto* syncGiven = withId(new QPushButton(QStringLiteral("Синхронизовать указанное  время")), 2013);
    auto* shift = withId(new QPushButton(QStringLiteral("Сместить таблицу времени")), 1207);
    auto* restart = withId(new QPushButton(QStringLiteral("Рестарт пломбы")), 1208);
    // Each handler goes through button, so every control is repainted from the base members after
    // the operation.
    connect(read, &QPushButton::clicked, this, [this] { button([this] { readClockOnly(); }); });
    connect(syncLocal, &QPushButton::clicked, this, [this] { button([this] { synchroniseLocalTime(); }); });
    connect(syncGiven, &QPushButton::clicked, this, [this] { button([this] { synchroniseSpecifiedTime(); }); });
    connect(shift, &QPushButton::clicked, this, [this] { button([this] { shiftTimeTable(); }); });
    connect(restart, &QPushButton::clicked, this, [this] { button([this] { restartSeal(); }); });

    auto* clock = new QGroupBox(QStringLiteral("Часы"));
    auto* c = new QGridLayout(clock);
    c->addWidget(new QLabel(QStringLiteral("Аппаратное время")), 0, 0);
    c->addWidget(m_hardware, 0, 1, 1, 2);
    c->addWidget(new QLabel(QStringLiteral("Время в устройстве")), 1, 0);
    c->addWidget(m_device, 1, 1, 1, 2);
    c->addWidget(new QLabel(QStringLiteral("Разница, сек")), 2, 0);
    c->addWidget(m_differenceEdit, 2, 1, 1, 2);
    c->addWidget(new QLabel(QStringLiteral("Локальное время")), 3, 0);
    c->addWidget(m_date, 3, 1);
    c->addWidget(m_time, 3, 2);
    c->addWidget(new QLabel(QStringLiteral("Часовой пояс")), 4, 0);
    c->addWidget(m_zone, 4, 1);
    c->addWidget(read, 5, 0);
    c->addWidget(syncLocal, 5, 1, 1, 2);
    c->addWidget(syncGiven, 6, 1, 1, 2);
    c->addWidget(shift, 6, 0);

    auto* version = new QGroupBox(QStringLiteral("Версия"));
    (new QVBoxLayout(version))->addWidget(m_versionEdit);

    auto* error = new QGroupBox(QStringLiteral("Ошибка пломбы"));
    auto* e = new QGridLayout(error);
    e->addWidget(new QLabel(QStringLiteral("Код ошибки")), 0, 0);
    e->addWidget(m_errorCode, 0, 1);
    e->addWidget(new QLabel(QStringLiteral("Параметр")), 1, 0);
    e->addWidget(m_errorParameter, 1, 1);
    e->addWidget(new QLabel(QStringLiteral("Счетчик ошибок")), 2, 0);
    e->addWidget(m_errorCounter, 2, 1);
    e->addWidget(restart, 3, 0, 1, 2);

    auto* pins = new QGroupBox(QStringLiteral("Состояние выводов"));
    auto* p = new QGridLayout(pins);
    p->addWidget(new QLabel(QStringLiteral("Текущее")), 0, 0);
    p->addWidget(m_pinsCurrent, 0, 1);
    p->addWidget(new QLabel(QStringLiteral("Обработанное")), 1, 0);
    p->addWidget(m_pinsProcessed, 1, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(version);
    side->addWidget(error);
    side->addWidget(pins);
    side->addStretch();
    auto* lower = new QHBoxLayout;
    // The clock group gets twice the width of the side column.
    lower->addWidget(clock, 2);
    lower->addLayout(side, 1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_list, 1);
    top->addLayout(lower);
}

// Runs the operation, then repaints every control whatever the operation did.
template <typename F>
void CDlgESealTime::button(F operation)
{
    operation();
    updateControls();
}

void CDlgESealTime::readFields()
{
    bool ok = false;
    // For example, " 3 " becomes 3 and is stored, while "14" or "abc" leave m_seal->m_zone
    // unchanged.
    const int zone = m_zone->text().trimmed().toInt(&ok);
    // A zone out of range keeps the one in use.
    if (ok && zone >= -13 && zone <= 13)
        m_seal->m_zone = zone;
    // Date and time are read even when the zone is rejected, so the pickers always reach
    // m_pickers.
    const QDate d = m_date->date();
    const QTime t = m_time->time();
    // The picker values are narrowed to the base struct's field widths: 16 bits for the year, 8
    // for the rest.
    m_pickers.year = static_cast<std::uint16_t>(d.year());
    m_pickers.month = static_cast<std::uint8_t>(d.month());
    m_pickers.day = static_cast<std::uint8_t>(d.day());
    m_pickers.hour = static_cast<std::uint8_t>(t.hour());
    m_pickers.minute = static_cast<std::uint8_t>(t.minute());
    m_pickers.second = static_cast<std::uint8_t>(t.second());
}

void CDlgESealTime::setDateTimePickers(const seal::DateTimeFields& fields)
{
    // The base version runs first so its handling of the fields is kept; the override then shows
    // them in the pickers.
    seal::CBaseDlgESealTime::setDateTimePickers(fields);
    m_date->setDate(QDate(fields.year, fields.month, fields.day));
    m_time->setTime(QTime(fields.hour, fields.minute, fields.second));
}

void CDlgESealTime::updateControls()
{
    // The table is rebuilt from m_listing on every update, so no old rows remain.
    m_list->clear();
    // The table's widths are minimums: full dates must not be cut.
    std::array<int, seal::kTimeTableColumnCount> widths{};
    // Widths start from the table's fixed minimums and only grow.
    for (int i = 0; i < seal::kTimeTableColumnCount; ++i)
        widths[static_cast<std::size_t>(i)] = seal::kTimeTableColumns[static_cast<std::size_t>(i)].width;
    const QFontMetrics metrics(m_list->font());
    for (const seal::ListingRow& row : m_listing) {
        auto* item = new QTreeWidgetItem(m_list);
        for (int i = 0; i < seal::kTimeTableColumnCount; ++i) {
            const QString text = QString::fromStdString(row[static_cast<std::size_t>(i)]);
            item->setText(i, text);
            item->setTextAlignment(i, Qt::AlignCenter);
            int& w = widths[static_cast<std::size_t>(i)];
            // Each cell's text width plus 16 pixels of padding can widen its column. For example,
            // a 140-pixel date in a column of minimum 100 makes it 156.
            w = std::max(w, metrics.horizontalAdvance(text) + 16);
        }
    }
    // Widths are applied once after all rows, so the widest cell of each column decides.
    for (int i = 0; i < seal::kTimeTableColumnCount; ++i)
        m_list->setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
    m_hardware->setText(QString::fromStdString(m_hardwareTime));
    m_device->setText(QString::fromStdString(m_deviceTime));
    // The difference is shown as a plain number, in seconds according to its label.
    m_differenceEdit->setText(QString::number(m_difference));
    // Without a seal context the zone field shows 0.
    m_zone->setText(QString::number(m_seal ? m_seal->m_zone : 0));
    m_versionEdit->setText(QString::fromStdString(m_version));
    m_errorCode->setText(QString::number(m_errors.code));
    m_errorParameter->setText(QString::number(m_errors.parameter));
    m_errorCounter->setText(QString::number(m_errors.counter));
    m_pinsCurrent->setText(QString::fromStdString(m_pins.current));
    m_pinsProcessed->setText(QString::fromStdString(m_pins.processed));
}

} // namespace ui
