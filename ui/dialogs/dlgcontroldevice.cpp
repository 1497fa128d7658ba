/*
 * Builds the remote control dialog, which sends one datagram per press of "Включить HTTP". The
 * current time, the three text fields and m_key go to ops::buildControlDatagram, and a built
 * datagram goes to the entered address and m_port. The prompt and timing pointers are optional:
 * without them, errors go to a message box and the system clock is used.
 */
#include "ui/dialogs/dlgcontroldevice.h"

#include "link/timing.h"
#include "session/prompt.h"
#include "ui/common/controlid.h"
#include "ui/dialogs/ipaddressedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <ctime>

namespace ui {
namespace {

constexpr int kFieldLimit = 30;

} // namespace

// The key starts as ops::controlKey(); setKey can replace it before a send.
CDlgControlDevice::CDlgControlDevice(session::CPrompt* prompt, lnk::CTiming* timing, QWidget* parent)
    : QDialog(parent), m_prompt(prompt), m_timing(timing), m_key(ops::controlKey())
{
    setWindowTitle(QStringLiteral("Управление устройством"));
    m_address = withId(new CIpAddressEdit, 1007);
    m_login = withId(new QLineEdit, 1101);
    m_password = withId(new QLineEdit, 1008);
    m_commandPassword = withId(new QLineEdit, 1009);
    // All three text fields accept at most kFieldLimit (30) characters.
    for (QLineEdit* e : {m_login, m_password, m_commandPassword})
        e->setMaxLength(kFieldLimit);
    m_password->setEchoMode(QLineEdit::Password);
    m_commandPassword->setEchoMode(QLineEdit::Password);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("IP адрес устройства")), 0, 0);
    grid->addWidget(m_address, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Логин")), 1, 0);
    grid->addWidget(m_login, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Пароль")), 2, 0);
    grid->addWidget(m_password, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Пароль на команду")), 3, 0);
    grid->addWidget(m_commandPassword, 3, 1);

    auto* http = withId(new QPushButton(QStringLiteral("Включить HTTP")), 1005);
    auto* close = withId(new QPushButton(QStringLiteral("Закрыть")), 2);
    connect(http, &QPushButton::clicked, this, &CDlgControlDevice::enableHttp);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(http);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);
}

bool CDlgControlDevice::enableHttp()
{
    // The same timing object supplies the datagram's time and is passed to sendControlDatagram for
    // the pauses after sending. Without an injected one, both use the system clock.
    lnk::CTiming& timing = m_timing ? *m_timing : lnk::systemTiming();
    // The clock's value is cut to 32 bits for the datagram.
    const auto t = static_cast<std::uint32_t>(timing.now());
    const auto datagram = ops::buildControlDatagram(t, m_login->text().toStdString(), m_password->text().toStdString(),
                                                    m_commandPassword->text().toStdString(), m_key);
    // An empty result from buildControlDatagram is reported as a login or password error, and
    // nothing is sent.
    if (!datagram) {
        const std::string text = "Ошибка логина / пароля";
        // With a prompt the error goes through it; only without one does a modal message box
        // appear.
        if (m_prompt)
            m_prompt->messageBox(text, session::Icon::Error);
        else
            QMessageBox::critical(this, windowTitle(), QString::fromStdString(text));
        return false;
    }
    // A socket that cannot be made sends nothing and says nothing.
    return ops::sendControlDatagram(m_address->address(), m_port, *datagram, timing);
}

} // namespace ui
