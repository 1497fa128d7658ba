// "Управление устройством": the datagram as it arrives on 127.0.0.1, and the refusals.
#include "tests/ui/dialogs/dialogtest.h"

#include <QLineEdit>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "link/crc16.h"
#include "link/fasttiming.h"
#include "ui/dialogs/dlgcontroldevice.h"
#include "ui/dialogs/ipaddressedit.h"
#include "xml/codepage.h"

namespace {

using namespace dialogtest;

// A UDP socket on 127.0.0.1: port 9 when this user may bind it, else any free port.
class Receiver {
public:
    Receiver()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        for (std::uint16_t port : {std::uint16_t{9}, std::uint16_t{0}}) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
                break;
        }
        sockaddr_in bound{};
        socklen_t len = sizeof bound;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&bound), &len);
        m_port = ntohs(bound.sin_port);
    }
    ~Receiver() { ::close(m_fd); }
    std::uint16_t port() const { return m_port; }

    // The next datagram, or empty when none comes within `ms`.
    std::string receive(int ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, ms) != 1)
            return {};
        char buffer[512];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

std::uint16_t u16(const std::string& d, std::size_t at)
{
    return static_cast<std::uint16_t>(std::uint8_t(d[at]) | std::uint8_t(d[at + 1]) << 8);
}

class ControlDevice : public ::testing::Test {
protected:
    ControlDevice() : dlg(&prompts, &timing)
    {
        dlg.setPort(receiver.port());
        dlg.show();
        control<ui::CIpAddressEdit>(&dlg, 1007)->setAddress(0x7F000001);
    }

    void type(int id, const QString& text)
    {
        auto* e = control<QLineEdit>(&dlg, id);
        e->clear();
        e->insert(text); // as typed: the length limit applies
    }

    testsupport::RecordingPrompt prompts;
    lnk::CFastTiming timing{1718000000};
    Receiver receiver;
    ui::CDlgControlDevice dlg;
};

TEST_F(ControlDevice, DatagramArrivesTwiceAsBuilt)
{
    EXPECT_EQ(ui::CDlgControlDevice().port(), 9);
    type(1101, "оператор");
    type(1008, "пароль1");
    type(1009, "cmd");
    click(&dlg, 1005);
    const std::string d = receiver.receive(5000);
    ASSERT_EQ(d.size(), 84u);
    EXPECT_EQ(receiver.receive(5000), d);
    EXPECT_EQ(timing.pauses().at(1200), 2u);
    EXPECT_TRUE(prompts.messages.empty());

    EXPECT_EQ(u16(d, 0), 84);
    const std::uint32_t t = static_cast<std::uint32_t>(u16(d, 2)) | static_cast<std::uint32_t>(u16(d, 4)) << 16;
    EXPECT_EQ(t, 1718000000u);
    std::string plain = d;
    for (std::size_t k = 0; k < 44; ++k)
        plain[6 + k] = static_cast<char>(plain[6 + k] ^ d[2 + k % 4]);
    EXPECT_EQ(plain.substr(6, 4), std::string("web\0", 4));
    std::string login;
    xml::Utf8ToCp1251("оператор", login);
    EXPECT_EQ(plain.substr(18, login.size() + 1), login + '\0');
    EXPECT_EQ(login.size(), 8u); // one byte a letter on the wire
    // The scrambling really happened: the login is not readable in the raw datagram.
    EXPECT_EQ(d.find(login), std::string::npos);

    std::string password, command = "1234:web#" + login + "@";
    xml::Utf8ToCp1251("пароль1", password);
    command += password + ":cmd";
    command.replace(0, 4, d.substr(2, 4));
    EXPECT_EQ(d.substr(50, 32), ops::controlDigest(command, ops::controlKey()));
    EXPECT_EQ(u16(d, 82), lnk::crc16(reinterpret_cast<const std::uint8_t*>(d.data()), 82));
}

TEST_F(ControlDevice, LoginLimitsAndRefusals)
{
    // The edits stop at 30 characters, and 30 are sent.
    type(1101, QString(35, u'ж'));
    EXPECT_EQ(control<QLineEdit>(&dlg, 1101)->text().size(), 30);
    click(&dlg, 1005);
    const std::string d = receiver.receive(5000);
    ASSERT_EQ(d.size(), 84u);
    EXPECT_EQ(receiver.receive(5000), d);

    // An empty login, and a character Windows-1251 does not have, send nothing.
    for (const QString& login : {QString(), QStringLiteral("日本")}) {
        type(1101, login);
        click(&dlg, 1005);
        EXPECT_EQ(prompts.messages.back(), (testsupport::Message{"Ошибка логина / пароля", session::Icon::Error}));
        EXPECT_EQ(receiver.receive(0), "");
    }
    EXPECT_EQ(prompts.messages.size(), 2u);
}

} // namespace
