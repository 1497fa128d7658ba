// quillon-render: draws the programmer's main panel, connected to a simulated
// device, and its progress display without a display, as PNG files for docs/.
//   quillon-render FOLDER DEVICE_FILE
// writes FOLDER/quillon.png and FOLDER/quillon-progress.png. Run it with
// QT_QPA_PLATFORM=offscreen (scripts/render-quillon.sh does).
// Exit status: 0 saved, 1 the device, the connection or a picture failed, 2 usage.
#include "sim/controller.h"
#include "sim/controllerkeys.h"
#include "sim/flash.h"
#include "sim/server.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

#include "link/progresssink.h"
#include "ui/common/controlid.h"
#include "ui/quillon/quillondlg.h"

namespace {

// Answers nothing and shows nothing: a picture must not wait for a click.
class NoPrompt : public session::CPrompt {
public:
    void messageBox(const std::string& text, session::Icon) override
    {
        std::fprintf(stderr, "quillon-render: %s\n", text.c_str());
    }
    bool askYesNo(const std::string&, bool) override { return false; }
    std::string chooseFile(const std::string&, session::FileFilter, bool) override { return {}; }
};

bool save(QWidget& widget, const QDir& folder, const char* name)
{
    QApplication::processEvents();
    const QString file = folder.filePath(QString::fromUtf8(name));
    if (!widget.grab().save(file, "PNG")) {
        std::fprintf(stderr, "quillon-render: cannot save %s\n", file.toUtf8().constData());
        return false;
    }
    std::printf("%s\n", file.toUtf8().constData());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: quillon-render FOLDER DEVICE_FILE\n", stderr);
        return 2;
    }
    // Opening a link writes the stored settings: keep the user's own out of it.
    QTemporaryDir store;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    std::string error;
    auto config = sim::DeviceConfig::load(argv[2], error);
    sim::ControllerSetup controller;
    if (!config || !sim::applyControllerKeys(config->controllerKeys, config->baseDir, controller, error)) {
        std::fprintf(stderr, "quillon-render: %s\n", error.c_str());
        return 1;
    }
    sim::Server server(std::move(*config));
    sim::installControllerHandlers(server.device(), controller.profile);
    sim::installFlashHandlers(server.device(), controller.profile, controller.flash);
    if (!server.start(error)) {
        std::fprintf(stderr, "quillon-render: %s\n", error.c_str());
        return 1;
    }

    NoPrompt prompt;
    ui::CQuillonDlg panel;
    panel.setPrompt(&prompt);
    char cwd[4096];
    panel.OnInitDialog({"quillon"}, ::getcwd(cwd, sizeof cwd) ? cwd : "");
    panel.show();
    ui::findControl<QLineEdit>(panel, 1101)->setText(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    ui::findControl<QPushButton>(panel, 1005)->click();
    if (!panel.m_connected) {
        std::fputs("quillon-render: the simulated device did not connect\n", stderr);
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = save(panel, folder, "quillon.png");

    // The progress display as a firmware write shows it half way.
    ui::CDlgProcess& display = panel.progressDisplay();
    display.openDisplay();
    display.setCaption("Прошивка основной программы");
    display.setStatus("Запись во FLASH");
    display.setProgress(42, lnk::progressTimeText(8, 11));
    ok = save(display, folder, "quillon-progress.png") && ok;
    display.closeDisplay();
    panel.CloseLink();
    server.stop();
    return ok ? 0 : 1;
}
