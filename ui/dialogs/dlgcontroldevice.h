#pragma once
// "Управление устройством": "Включить HTTP" sends the remote control datagram (see
// ops/controldatagram.h) to the address entered. It does not use the device session.
#include "ops/controldatagram.h"

#include <QDialog>

#include <cstdint>

class QLineEdit;

namespace lnk { class CTiming; }
namespace session { class CPrompt; }

namespace ui {

class CIpAddressEdit;

class CDlgControlDevice : public QDialog {
    Q_OBJECT
public:
    // prompt: where "Ошибка логина / пароля" goes (null: a message box); timing: the pauses
    // after each send (null: the real clock). Neither is owned.
    explicit CDlgControlDevice(session::CPrompt* prompt = nullptr, lnk::CTiming* timing = nullptr,
                               QWidget* parent = nullptr);

    // Where the datagram goes; port 9 unless a test changes it.
    void setPort(std::uint16_t port) { m_port = port; }
    std::uint16_t port() const { return m_port; }
    void setKey(const ops::ControlKey& key) { m_key = key; }

public slots:
    // "Включить HTTP": false when nothing was sent.
    bool enableHttp();

private:
    session::CPrompt* m_prompt;
    lnk::CTiming* m_timing;
    std::uint16_t m_port = ops::kControlPort;
    ops::ControlKey m_key;
    CIpAddressEdit* m_address;
    QLineEdit* m_login;
    QLineEdit* m_password;
    QLineEdit* m_commandPassword;
};

} // namespace ui
