// The time dialog opened from the panel: its zone and device time come back into the panel
// and its stored settings.
// Before Qt: the simulator has a member named like a Qt keyword.
#include "sim/controller.h"
#include "tests/support/simdevice.h"

#include "tests/ui/dialogs/dialogtest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>

#include "ui/dialogs/dialogs.h"
#include "ui/quillon/quillondlg.h"
#include "ui/quillon/storedsettings.h"

namespace {

using namespace dialogtest;

// Fixture that starts a simulated controller on loopback and connects the panel to it before each
// test, so every test begins with a live link.
class PanelDialogs : public ::testing::Test {
protected:
    // The time zone is forced to UTC before anything reads the clock, so the time the panel shows
    // does not depend on the host.
    void SetUp() override
    {
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
        ASSERT_TRUE(store.isValid());
        // User-scope settings are redirected into the temporary folder, so stored settings written
        // by the panel land there and not in the real profile.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
        testsupport::SimDeviceSetup setup = testsupport::typicalDevice();
        // A fixed device clock keeps the shown date predictable.
        setup.config.clock = lnk::DateTimeFields{2024, 3, 15, 0, 0, 9};
        server = std::make_unique<sim::Server>(setup.config);
        sim::installControllerHandlers(server->device(), setup.profile);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;

        clock.setWaitLimit(1000);
        panel.setPrompt(&prompts);
        panel.setTiming(&clock);
        // The hook replaces the modal run: each dialog is recorded and handed to onModal, which
        // scripts it inline.
        panel.runModal = [this](QDialog& d) {
            opened.push_back(&d);
            if (onModal)
                onModal(d);
        };
        panel.OnInitDialog({"quillon"}, store.path().toStdString() + "/");
        panel.show();
        // Choose the TCP link, enter the simulator's address and press connect.
        control<QRadioButton>(&panel, 1001)->click();
        control<QLineEdit>(&panel, 1101)->setText(QString::fromStdString("127.0.0.1:" + std::to_string(server->port())));
        click(&panel, 1005);
        ASSERT_TRUE(panel.m_connected) << ::testing::PrintToString(prompts.messages.size());
    }

    void TearDown() override
    {
        // The link is closed before the server stops.
        panel.CloseLink();
        if (server)
            server->stop();
    }

    QTemporaryDir store;
    std::unique_ptr<sim::Server> server;
    testsupport::RecordingPrompt prompts;
    testsupport::PatientTiming clock;
    ui::CQuillonDlg panel;
    std::vector<QDialog*> opened;
    std::function<void(QDialog&)> onModal;
};

TEST_F(PanelDialogs, TimeDialogHandsZoneAndDeviceTimeBack)
{
    // The dialog must be the time dialog; its zone field gets 5 and its accept button is pressed.
    onModal = [](QDialog& d) {
        ASSERT_NE(dynamic_cast<ui::CDlgTime*>(&d), nullptr);
        control<QLineEdit>(&d, 1011)->setText("5");
        click(&d, 1005);
    };
    // This button opens the time dialog; the checks below follow the zone into the panel, the time
    // field and the stored settings.
    click(&panel, 1015);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(panel.zone(), 5);
    EXPECT_EQ(control<QLineEdit>(&panel, 1014)->text().left(18), "15/03/2024  14:00:");
    EXPECT_EQ(ui::loadStoredSettings().zone, 5);
}

} // namespace
