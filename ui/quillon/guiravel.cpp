/*
 * Builds the programmer's main panel, which also serves as the connection session: it installs
 * itself as prompt and progress sink and overrides the session's operation and link hooks. The
 * layout has a connection group, device parameters, two firmware groups filled from outside,
 * service buttons and the FLASH file table. Every button click goes through guarded. Enabling is
 * decided in EnableControls from three button lists: m_connectedButtons need an idle, connected
 * session; m_idleButtons need only idle; the time button also needs a programmer kind.
 * BeginOperation pulls the connection fields from the widgets, and EndOperation and OnRefresh push
 * the session's state back into them.
 */
#include "ui/quillon/guiravel.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include "link/portlist.h"
#include "ops/restart.h"
#include "ops/systemlog.h"
#include "session/identification.h"
#include "session/versionbanner.h"
#include "ui/common/controlid.h"
#include "ui/quillon/storedsettings.h"

namespace ui {

namespace {

constexpr const char* kTemplateTitle = "Программатор";
constexpr const char* kApplicationTitle = "Quillon";

struct Column {
    const char* caption;
    int width;
};
// The column captions and widths, in the order OnRefresh fills the cells.
constexpr Column kFileColumns[] = {
    {"Файл", 165}, {"Длина", 60}, {"CRC", 60}, {"Версия", 100}, {"Дата", 95},
};

QLineEdit* readOnlyEdit(QWidget* parent, int id)
{
    auto* edit = withId(new QLineEdit(parent), id);
    edit->setReadOnly(true);
    // Every read-only device field gets this minimum width; the time field lowers it afterwards.
    edit->setMinimumWidth(260);
    return edit;
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CGuiRavel::CGuiRavel(QWidget* parent)
    : QDialog(parent), m_process(new CDlgProcess(this)), m_qtPrompt(this, QString::fromUtf8(kApplicationTitle))
{
    setPrompt(&m_qtPrompt);
    setProgress(m_process);
    // Progress errors are shown through the same prompt as other messages.
    m_process->errorBox = [this](const std::string& text) { prompt().messageBox(text, session::Icon::Error); };
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    // "Подключение": transport, port, speed, address, connect and disconnect.
    m_connectionBox = new QGroupBox(QStringLiteral("Подключение"), this);
    m_radioCom = withId(new QRadioButton(QStringLiteral("COM-порт"), m_connectionBox), 1000);
    m_radioIp = withId(new QRadioButton(QStringLiteral("IP адрес"), m_connectionBox), 1001);
    // The group makes the two transport radios mutually exclusive.
    auto* transport = new QButtonGroup(this);
    transport->addButton(m_radioCom);
    transport->addButton(m_radioIp);
    connect(m_radioCom, &QRadioButton::clicked, this, [this] { guarded([this] { onTransportClicked(); }); });
    connect(m_radioIp, &QRadioButton::clicked, this, [this] { guarded([this] { onTransportClicked(); }); });
    m_port = withId(new QComboBox(m_connectionBox), 1002);
    // Pseudo-terminals and ports sysfs does not list can be typed in.
    m_port->setEditable(true);
    m_port->setMinimumContentsLength(14);
    m_speed = withId(new QComboBox(m_connectionBox), 1003);
    m_ip = withId(new QLineEdit(m_connectionBox), 1101);
    m_ip->setPlaceholderText(QStringLiteral("192.168.0.1"));
    m_connect = makeButton(QStringLiteral("Подключиться"), 1005);
    connect(m_connect, &QPushButton::clicked, this, [this] { guarded([this] { onConnect(); }); });
    // Disconnect goes through addButton, so it is enabled only when connected, while Connect is
    // handled separately in EnableControls.
    m_disconnect = addButton(QStringLiteral("Отключиться"), 1006, [this] { onDisconnect(); });
    auto* connection = new QGridLayout(m_connectionBox);
    connection->addWidget(m_radioCom, 0, 0);
    connection->addWidget(m_port, 0, 1);
    connection->addWidget(m_speed, 0, 2);
    connection->addWidget(m_radioIp, 1, 0);
    connection->addWidget(m_ip, 1, 1, 1, 2);
    auto* linkButtons = new QHBoxLayout;
    linkButtons->addWidget(m_connect);
    linkButtons->addWidget(m_disconnect);
    connection->addLayout(linkButtons, 2, 0, 1, 3);
    connection->setColumnStretch(1, 1);

    // "Параметры устройства": what identification read, the time and its dialog.
    m_deviceBox = new QGroupBox(QStringLiteral("Параметры устройства"), this);
    m_ident1 = readOnlyEdit(m_deviceBox, 1008);
    m_ident2 = readOnlyEdit(m_deviceBox, 1009);
    m_serialEdit = readOnlyEdit(m_deviceBox, 1011);
    m_serialExtraEdit = readOnlyEdit(m_deviceBox, 1012);
    m_macEdit = readOnlyEdit(m_deviceBox, 1013);
    m_time = readOnlyEdit(m_deviceBox, 1014);
    m_timeButton = makeButton(QStringLiteral("Настройка времени"), 1015);
    connect(m_timeButton, &QPushButton::clicked, this, [this] { guarded([this] { openTimeDialog(); }); });
    auto* device = new QFormLayout(m_deviceBox);
    auto* identity = new QVBoxLayout;
    identity->addWidget(m_ident1);
    identity->addWidget(m_ident2);
    device->addRow(QStringLiteral("Идентификатор"), identity);
    device->addRow(QStringLiteral("Серийный номер"), m_serialEdit);
    device->addRow(QStringLiteral("Серийный номер дополнит."), m_serialExtraEdit);
    device->addRow(QStringLiteral("MAC адрес"), m_macEdit);
    auto* timeRow = new QHBoxLayout;
    // This overrides the minimum width from readOnlyEdit, so the time field fits beside its
    // button.
    m_time->setMinimumWidth(170);
    timeRow->addWidget(m_time, 1);
    timeRow->addWidget(m_timeButton);
    device->addRow(QStringLiteral("Время"), timeRow);

    // The two groups of firmware buttons; CQuillonDlg fills them.
    m_factoryBox = new QGroupBox(QStringLiteral("Заводская конфигурация"), this);
    m_factoryLayout = new QVBoxLayout(m_factoryBox);
    m_programmingBox = new QGroupBox(QStringLiteral("Программирование"), this);
    m_programmingLayout = new QVBoxLayout(m_programmingBox);

    // Service operations and the dialogs.
    m_serviceLayout = new QVBoxLayout;
    // Every addButton entry joins m_connectedButtons and needs an open link.
    m_serviceLayout->addWidget(addButton(QStringLiteral("Перезапустить устройство"), 1206, [this] { onRestart(); }));
    m_serviceLayout->addWidget(addButton(QStringLiteral("Системный лог"), 1211, [this] { onSystemLog(); }));
    m_serviceLayout->addWidget(addButton(QStringLiteral("Электронная пломба"), 1216, [this] { openSealDialog(); }));
    m_serviceLayout->addWidget(
        addButton(QStringLiteral("Последовательная  FLASH"), 1237, [this] { openSerialFlashDialog(); }));
    m_serviceLayout->addWidget(
        addButton(QStringLiteral("Конфигурация программатора"), 1046, [this] { openWriterConfigDialog(); }));
    QPushButton* paths = makeButton(QStringLiteral("Пути к файлам"), 1047);
    // The path and remote-control dialogs go into m_idleButtons, so they work without a
    // connection.
    m_idleButtons.push_back(paths);
    connect(paths, &QPushButton::clicked, this, [this] { guarded([this] { openFilePathsDialog(); }); });
    m_serviceLayout->addWidget(paths);
    QPushButton* remote = makeButton(QStringLiteral("Удалённое управление устройством"), 1212);
    m_idleButtons.push_back(remote);
    connect(remote, &QPushButton::clicked, this, [this] { guarded([this] { openRemoteControlDialog(); }); });
    m_serviceLayout->addWidget(remote);
    m_serviceLayout->addStretch();

    // "Файлы во FLASH".
    m_filesBox = new QGroupBox(QStringLiteral("Файлы во FLASH"), this);
    m_files = withId(new QTableWidget(0, static_cast<int>(std::size(kFileColumns)), m_filesBox), 1010);
    m_files->setShowGrid(true);
    m_files->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_files->verticalHeader()->setVisible(false);
    // The row height is the font height plus 6 pixels of padding.
    m_files->verticalHeader()->setDefaultSectionSize(m_files->fontMetrics().height() + 6);
    m_files->horizontalHeader()->setStretchLastSection(true);
    m_files->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (int c = 0; c < static_cast<int>(std::size(kFileColumns)); ++c) {
        m_files->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kFileColumns[c].caption)));
        m_files->setColumnWidth(c, kFileColumns[c].width);
    }
    auto* files = new QVBoxLayout(m_filesBox);
    files->addWidget(m_files);

    auto* left = new QVBoxLayout;
    left->addWidget(m_connectionBox);
    left->addWidget(m_deviceBox);
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addWidget(m_programmingBox);
    middle->addWidget(m_factoryBox);
    middle->addStretch();
    auto* top = new QHBoxLayout;
    // Stretch factors 3:2:2 give the connection and device column the most width.
    top->addLayout(left, 3);
    top->addLayout(middle, 2);
    top->addLayout(m_serviceLayout, 2);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top);
    whole->addWidget(m_filesBox, 1);
    m_filesBox->setMinimumHeight(220);
    // Fits a 1366×768 screen with room for the desktop's panels.
    resize(1060, 700);
}

CGuiRavel::~CGuiRavel()
{
    // The link closes before the window goes, with a sink that no longer shows anything.
    if (m_connected)
        CloseLink();
}

QPushButton* CGuiRavel::makeButton(const QString& caption, int id)
{
    auto* button = withId(new QPushButton(caption, this), id);
    // Without auto-default, pressing Enter in an edit such as the IP field does not click
    // whichever button last had focus.
    button->setAutoDefault(false);
    return button;
}

QPushButton* CGuiRavel::addButton(const QString& caption, int id, std::function<void()> action)
{
    QPushButton* button = makeButton(caption, id);
    connect(button, &QPushButton::clicked, this, [this, action] { guarded(action); });
    // Registering the button here subjects it to the connected-and-idle rule in EnableControls.
    m_connectedButtons.push_back(button);
    return button;
}

void CGuiRavel::OnInitDialog(const std::vector<std::string>&, const std::string&)
{
    setWindowTitle(QString::fromUtf8(kTemplateTitle) + QStringLiteral("  ") +
                   qs(session::versionBanner(kApplicationTitle)));
    m_ports.fill(lnk::EnumeratePorts());
    m_port->clear();
    for (const auto& entry : m_ports.ports())
        m_port->addItem(qs(entry.text));
    m_speed->clear();
    // Each speed item stores its value as item data, which OnSetSerialPort finds with findData.
    for (const auto& entry : m_ports.speeds())
        m_speed->addItem(QString::number(entry.value), entry.value);
    m_port->setCurrentIndex(m_ports.portIndex());
    m_speed->setCurrentIndex(m_ports.speedIndex());
    // Stored settings are read after the defaults are selected, so a stored port and speed take
    // precedence over them.
    readStoredSettings();
    // The panel always starts on the network transport, whatever serial settings were stored.
    m_transport = session::kTransportNetwork;
    m_radioIp->setChecked(true);
}

void CGuiRavel::readStoredSettings()
{
    m_stored = loadStoredSettings();
    m_zone = m_stored.zone;
    // The stored zone becomes both the panel's zone and the session's time zone.
    m_timeZone = m_zone;
    // A stored port is applied only together with a nonzero speed; the boot pair follows the same
    // rule.
    if (!m_stored.comPort.empty() && m_stored.speed != 0)
        OnSetSerialPort(m_stored.comPort, m_stored.speed);
    if (!m_stored.bootPort.empty() && m_stored.bootSpeed != 0) {
        m_bootPort = m_stored.bootPort;
        m_bootSpeed = m_stored.bootSpeed;
    }
}

void CGuiRavel::writeStoredSettings() const
{
    StoredSettings values;
    values.zone = m_zone;
    // The file records the session's current values, so what was last set from the widgets is what
    // persists.
    values.comPort = m_serialPort;
    values.speed = m_serialSpeed;
    values.bootPort = m_bootPort;
    values.bootSpeed = m_bootSpeed;
    saveStoredSettings(values);
}

void CGuiRavel::OnSetSerialPort(const std::string& name, std::uint32_t speed)
{
    m_serialPort = name;
    m_serialSpeed = speed;
    const int port = m_port->findText(qs(name));
    if (port >= 0)
        m_port->setCurrentIndex(port);
    else
        m_port->setEditText(qs(name));
    const int rate = m_speed->findData(speed);
    if (rate >= 0) {
        m_speed->setCurrentIndex(rate);
    } else if (speed != 0) {
        m_speed->addItem(QString::number(speed), speed);
        m_speed->setCurrentIndex(m_speed->count() - 1);
    }
}

void CGuiRavel::readFields()
{
    // The boot transport survives unless IP is checked. So boot with COM checked stays boot, while
    // boot with IP checked becomes network.
    if (m_transport != session::kTransportBoot || m_radioIp->isChecked())
        m_transport = m_radioIp->isChecked() ? session::kTransportNetwork : session::kTransportSerial;
    m_address = m_ip->text().trimmed().toStdString();
}

void CGuiRavel::BeginOperation()
{
    // The fields are read before the base starts, so the operation uses what the widgets show.
    readFields();
    CMyBaseConnect::BeginOperation();
    m_process->openDisplay();
}

void CGuiRavel::EndOperation(bool result, bool announce)
{
    CMyBaseConnect::EndOperation(result, announce);
    m_process->closeDisplay();
    // Controls are re-enabled and refreshed after every operation, whatever its result.
    EnableControls(true);
    OnRefresh();
}

void CGuiRavel::OnBeforeOpenLink()
{
    OnRefresh();
    EnableControls(true);
    if (m_transport == session::kTransportSerial) {
        m_serialPort = m_port->currentText().trimmed().toStdString();
        const QVariant rate = m_speed->currentData();
        // A current item always has speed data. An edited combo with no matching item keeps the
        // previous speed.
        if (rate.isValid())
            m_serialSpeed = rate.toUInt();
    }
    // Settings are saved on every link opening, so the port that was just used persists.
    writeStoredSettings();
}

void CGuiRavel::ChooseBootLink(bool boot)
{
    if (m_connected) {
        // An open link is closed before the transport changes, so the switch never leaves a link
        // on the old transport.
        CloseLink();
    }
    m_transport = boot ? session::kTransportBoot : session::kTransportSerial;
    OnRefresh();
}

// While an operation runs the session still asks for idle rules (a link that
// opens during the connection sequence); the panel stays locked until the
// operation ends, so no second operation can start from the pumped events.
void CGuiRavel::EnableControls(bool idle)
{
    idle = idle && !operationRunning();
    m_idle = idle;
    const bool serial = m_transport == session::kTransportSerial;
    const bool tcp = m_transport == session::kTransportNetwork;
    // With the boot transport, port, speed and IP are all disabled, since none of them is serial
    // or network.
    m_port->setEnabled(idle && serial && !m_connected);
    m_speed->setEnabled(idle && serial && !m_connected);
    m_ip->setEnabled(idle && tcp && !m_connected);
    m_radioCom->setEnabled(idle && !m_connected);
    m_radioIp->setEnabled(idle && !m_connected);
    m_connect->setEnabled(idle && !m_connected);
    for (QPushButton* button : m_connectedButtons)
        button->setEnabled(idle && m_connected);
    m_timeButton->setEnabled(idle && m_connected && m_kind == session::kKindProgrammer);
    for (QPushButton* button : m_idleButtons)
        button->setEnabled(idle);
}

void CGuiRavel::OnClosePanel()
{
    // This closes the panel as accepted through done(), not through the reject override below.
    done(QDialog::Accepted);
}

void CGuiRavel::OnRefresh()
{
    m_radioIp->setChecked(m_transport == session::kTransportNetwork);
    // The COM radio is checked for both serial and boot transports.
    m_radioCom->setChecked(m_transport != session::kTransportNetwork);
    m_ip->setText(qs(m_address));
    m_ident1->setText(qs(m_description));
    m_ident2->setText(qs(m_modelText));
    m_serialEdit->setText(qs(m_serial));
    m_serialExtraEdit->setText(qs(m_serialExtra));
    m_macEdit->setText(qs(m_mac));
    m_time->setText(qs(m_deviceTimeText));
    // setItem replaces and frees any old item in each cell, so rebuilding every row on each
    // refresh leaves no stale cells.
    m_files->setRowCount(static_cast<int>(m_fileList.size()));
    for (int r = 0; r < static_cast<int>(m_fileList.size()); ++r) {
        const session::FileRow& row = m_fileList[static_cast<std::size_t>(r)];
        const std::string* cells[] = {&row.file, &row.length, &row.crc, &row.version, &row.date};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(qs(*cells[c]));
            item->setTextAlignment(Qt::AlignCenter);
            m_files->setItem(r, c, item);
        }
    }
}

void CGuiRavel::onTransportClicked()
{
    readFields();
    EnableControls(true);
}

void CGuiRavel::onConnect()
{
    readFields();
    // The identity fields are cleared first, so a failed connection leaves them blank rather than
    // showing the previous device.
    m_description.clear();
    m_modelText.clear();
    m_deviceTimeText.clear();
    // EndOperation is called here only when connecting and identifying succeeded, and it is
    // followed by OnConnected. OnRefresh runs in either case.
    if (ConnectAndIdentify(true)) {
        EndOperation(true, false);
        OnConnected();
    }
    OnRefresh();
}

void CGuiRavel::onDisconnect()
{
    if (m_connected)
        CloseLink();
}

void CGuiRavel::onRestart()
{
    ops::restartDevice(*this);
}

void CGuiRavel::onSystemLog()
{
    const ops::LogRead log = ops::readLog(*this, 0, false);
    // A log that failed to read or came back empty opens no window.
    if (log.ok && !log.empty)
        showSystemLog("Системный лог", log.text);
}

// Closing the panel while an operation runs cancels the operation instead.
void CGuiRavel::reject()
{
    // This path is reached, for example, when Escape is pressed.
    if (operationRunning()) {
        m_process->pressCancel();
        return;
    }
    QDialog::reject();
}

void CGuiRavel::closeEvent(QCloseEvent* event)
{
    if (operationRunning()) {
        m_process->pressCancel();
        // Ignoring the event keeps the window open while the operation is being cancelled.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CGuiRavel::dialogMissing(const char* caption)
{
    // Dialogs not present in this build report themselves through the same prompt as other
    // messages.
    prompt().messageBox(std::string("Окно «") + caption + "» в этой сборке ещё не готово.",
                        session::Icon::Information);
}

} // namespace ui
