#pragma once
// "Конфигурация программатора": the programmer's own network parameters (address, mask,
// gateway, port) and those of its diagnostic interface, read from the device on opening,
// from the values of the settings file, or written to the device.
#include "ops/netparamsdocument.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace session { class CMyBaseConnect; }

namespace ui {

class CIpAddressEdit;

class CDlgConfigWriter : public QDialog {
    Q_OBJECT
public:
    // session may be null (the buttons then only move values between fields).
    explicit CDlgConfigWriter(session::CMyBaseConnect* session, QWidget* parent = nullptr);

    const ops::NetParams& values() const { return m_values; }
    bool diagEnabled() const { return m_diagEnabled; }

public slots:
    void readFromDevice();
    void readFromSettings();
    void writeToDevice();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // False (after the range message) when the port is not a number in 0..65535.
    bool readFields();
    void writeFields();
    void enableDiagFields();

    session::CMyBaseConnect* m_session;
    ops::NetParams m_values;
    bool m_diagEnabled = false;
    bool m_readOnShow = true;
    CIpAddressEdit* m_address;
    CIpAddressEdit* m_mask;
    CIpAddressEdit* m_gateway;
    QLineEdit* m_port;
    QCheckBox* m_diag;
    CIpAddressEdit* m_diagAddress;
    CIpAddressEdit* m_diagMask;
    CIpAddressEdit* m_diagGateway;
};

} // namespace ui
