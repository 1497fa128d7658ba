/*
 * Edits the programmer's network parameters, keeping them in m_values and m_diagEnabled.
 * readFields copies the fields into those members and writeFields copies them back. Each button
 * loads m_values from the device or the settings, or sends it, through the session, and the first
 * show triggers a device read. With no session the buttons only move values through the fields.
 */
#include "ui/dialogs/dlgconfigwriter.h"

#include "ops/netparams.h"
#include "session/mybaseconnect.h"
#include "ui/common/controlid.h"
#include "ui/dialogs/ipaddressedit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

CDlgConfigWriter::CDlgConfigWriter(session::CMyBaseConnect* session, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    setWindowTitle(QStringLiteral("Конфигурация программатора"));
    m_address = withId(new CIpAddressEdit, 1007);
    m_mask = withId(new CIpAddressEdit, 1021);
    m_gateway = withId(new CIpAddressEdit, 1022);
    m_port = withId(new QLineEdit, 1101);
    // The validator bounds typing, but readFields checks the range again because an empty or
    // intermediate text can still be left in the field.
    m_port->setValidator(new QIntValidator(0, 65535, m_port));
    // The diagnostic interface's controls have no ids of their own; their names say what they are.
    m_diag = withId(new QCheckBox(QStringLiteral("Диагностический интерфейс")), 2051);
    m_diagAddress = new CIpAddressEdit;
    m_diagAddress->setObjectName(QStringLiteral("diagAddress"));
    m_diagMask = new CIpAddressEdit;
    m_diagMask->setObjectName(QStringLiteral("diagMask"));
    m_diagGateway = new CIpAddressEdit;
    m_diagGateway->setObjectName(QStringLiteral("diagGateway"));
    // toggled fires only on a change, so writeFields also calls enableDiagFields to cover a state
    // that did not change.
    connect(m_diag, &QCheckBox::toggled, this, &CDlgConfigWriter::enableDiagFields);

    auto* own = new QGridLayout;
    own->addWidget(new QLabel(QStringLiteral("IP адрес")), 0, 0);
    own->addWidget(m_address, 0, 1);
    own->addWidget(new QLabel(QStringLiteral("Маска сети")), 1, 0);
    own->addWidget(m_mask, 1, 1);
    own->addWidget(new QLabel(QStringLiteral("Шлюз")), 2, 0);
    own->addWidget(m_gateway, 2, 1);
    own->addWidget(new QLabel(QStringLiteral("Порт")), 3, 0);
    own->addWidget(m_port, 3, 1);

    auto* diagBox = new QGroupBox;
    auto* diag = new QGridLayout(diagBox);
    diag->addWidget(m_diag, 0, 0, 1, 2);
    diag->addWidget(new QLabel(QStringLiteral("IP адрес")), 1, 0);
    diag->addWidget(m_diagAddress, 1, 1);
    diag->addWidget(new QLabel(QStringLiteral("Маска сети")), 2, 0);
    diag->addWidget(m_diagMask, 2, 1);
    diag->addWidget(new QLabel(QStringLiteral("Шлюз")), 3, 0);
    diag->addWidget(m_diagGateway, 3, 1);

    auto* fromXml = withId(new QPushButton(QStringLiteral("Считать из XML-файла")), 1203);
    auto* fromDevice = withId(new QPushButton(QStringLiteral("Считать из устройства")), 1046);
    auto* toDevice = withId(new QPushButton(QStringLiteral("Записать в устройство")), 1207);
    auto* close = withId(new QPushButton(QStringLiteral("Закрыть")), 2);
    connect(fromXml, &QPushButton::clicked, this, &CDlgConfigWriter::readFromSettings);
    connect(fromDevice, &QPushButton::clicked, this, &CDlgConfigWriter::readFromDevice);
    connect(toDevice, &QPushButton::clicked, this, &CDlgConfigWriter::writeToDevice);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {fromXml, fromDevice, toDevice})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* fields = new QVBoxLayout;
    fields->addLayout(own);
    fields->addWidget(diagBox);
    auto* top = new QHBoxLayout(this);
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    // Puts the default m_values into the fields so the controls start consistent with the members.
    writeFields();
}

void CDlgConfigWriter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The device is read on the first show rather than in the constructor, so the dialog is
    // visible during the read; later shows do not read again.
    if (m_readOnShow) {
        m_readOnShow = false;
        readFromDevice();
    }
}

void CDlgConfigWriter::enableDiagFields()
{
    for (CIpAddressEdit* e : {m_diagAddress, m_diagMask, m_diagGateway})
        e->setEnabled(m_diag->isChecked());
}

bool CDlgConfigWriter::readFields()
{
    bool ok = false;
    // trimmed lets surrounding spaces pass, and toUInt fails on empty or signed text. For example,
    // "70000" parses but fails the 65535 bound.
    const uint port = m_port->text().trimmed().toUInt(&ok);
    if (!ok || port > 65535) {
        // Without a session there is no prompt, so only the focus moves to the port.
        if (m_session)
            m_session->prompt().messageBox("Введите целое число от 0 до 65535.", session::Icon::Warning);
        m_port->setFocus();
        return false;
    }
    // Nothing is stored unless the port is valid, so a failed check leaves every value in m_values
    // as it was.
    m_values.port = port;
    m_values.address = m_address->address();
    m_values.mask = m_mask->address();
    m_values.gateway = m_gateway->address();
    m_values.diagAddress = m_diagAddress->address();
    m_values.diagMask = m_diagMask->address();
    m_values.diagGateway = m_diagGateway->address();
    m_diagEnabled = m_diag->isChecked();
    return true;
}

void CDlgConfigWriter::writeFields()
{
    m_port->setText(QString::number(m_values.port));
    m_address->setAddress(m_values.address);
    m_mask->setAddress(m_values.mask);
    m_gateway->setAddress(m_values.gateway);
    m_diagAddress->setAddress(m_values.diagAddress);
    m_diagMask->setAddress(m_values.diagMask);
    m_diagGateway->setAddress(m_values.diagGateway);
    m_diag->setChecked(m_diagEnabled);
    enableDiagFields();
}

void CDlgConfigWriter::readFromDevice()
{
    // Fields are read first so that m_values, which readNetParams receives by reference, starts
    // from what the user entered. An invalid port stops the read.
    if (!readFields())
        return;
    if (m_session) {
        m_session->BeginOperation();
        ops::readNetParams(*m_session, m_values);
        m_session->EndOperation(true, false);
        // The diagnostic box is ticked exactly when the device reports a nonzero diagnostic
        // address.
        m_diagEnabled = m_values.diagAddress != 0;
    }
    writeFields();
}

void CDlgConfigWriter::readFromSettings()
{
    if (m_session) {
        // Replaces all values, the port included, with those from the settings, discarding what
        // the fields held.
        m_values = ops::settingsNetParams(*m_session);
        m_diagEnabled = m_values.diagAddress != 0;
    }
    writeFields();
}

void CDlgConfigWriter::writeToDevice()
{
    if (!readFields() || !m_session)
        return;
    ops::NetParams sent = m_values;
    // An unticked box sends zeros for all three diagnostic values, while the fields and m_values
    // keep what was typed.
    if (!m_diagEnabled)
        sent.diagAddress = sent.diagMask = sent.diagGateway = 0;
    m_session->BeginOperation();
    const bool ok = ops::writeNetParams(*m_session, sent);
    // EndOperation receives whether the write succeeded.
    m_session->EndOperation(ok, true);
}

} // namespace ui
