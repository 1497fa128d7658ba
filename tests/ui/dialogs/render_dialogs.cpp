// Draws every dialog offscreen, filled from zelom-sim, into $ZELOM_RENDER_DIR/<name>.png for
// the pictures in docs/. Not a test: scripts/render-dialogs.sh builds and runs it.
#include "tests/ui/dialogs/dialogtest.h"

#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdlib>

#include "ops/imagekind.h"
#include "sim/seal.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/dlgesealsyslog.h"
#include "ui/dialogs/dlgesealtime.h"
#include "ui/dialogs/ipaddressedit.h"

namespace {

using namespace dialogtest;

// Fixture whose save() shows a widget and lets its events run for 200 ms. It then writes a PNG
// grab of the widget into the folder named by ZELOM_RENDER_DIR, and fails the test when that
// variable is unset.
class Render : public DialogTest {
protected:
    void save(QWidget& w, const char* name)
    {
        w.show();
        // The condition never holds, so this always waits the full 200 ms.
        waitFor([] { return false; }, 200); // let pending loads and layouts run
        const char* folder = std::getenv("ZELOM_RENDER_DIR");
        ASSERT_NE(folder, nullptr) << "set ZELOM_RENDER_DIR";
        const QString path = QString::fromUtf8(folder) + "/" + QString::fromUtf8(name) + ".png";
        EXPECT_TRUE(w.grab().save(path, "PNG")) << path.toStdString();
    }
};

TEST_F(Render, AllDialogs)
{
    constexpr std::uint32_t kJan1 = 1704067200;
    sim::SealOptions seal;
    // The same table and sensors as fixedSeal in the seal tests, minus its errors list, so the
    // seal pages draw from known data.
    seal.table = {{1, 1, 1000, kJan1, 3000, kJan1 + 1000}, {2, 2, 0, kJan1 + 86400, 100, kJan1 + 86500}};
    seal.key = 2;
    seal.counter = 3599;
    seal.sensors[0] = {{{3, 1, 3000}, {0, 2, 100}}, 7, -1};
    seal.sensors[1] = {{{2, 2, 200}, {0, 0, 0}, {1, 2, 300}}, 1, 5};
    // DialogTest::start calls this after building the server and before starting it, the only
    // point where handlers can be added.
    beforeStart = [seal](sim::Server& server) { sim::installSealHandlers(server.device(), seal); };
    start();
    // These paths fill the rows of the file paths dialog drawn below.
    s.currentPaths().assign(ops::kWriter, "/home/engineer/zelom/writer.ldr");
    s.currentPaths().assign(ops::kMain, "/home/engineer/zelom/main.ldr");
    s.currentPaths().assign(ops::kCfgMain, "/home/engineer/zelom/config.xml");
    s.currentPaths().assign(ops::kImageDisk, "/home/engineer/zelom/disk.img");

    {
        // Each dialog lives in its own block, so it is destroyed before the next one is built.
        ui::CDlgTime dlg(&s, 3);
        save(dlg, "quillon-time");
    }
    {
        ui::CDlgSyslog dlg("15/03/2024 09:00:00  Старт программы\r\n15/03/2024 09:00:02  Связь установлена\r\n", s.prompts);
        dlg.resize(640, 360);
        save(dlg, "quillon-syslog");
    }
    {
        ui::CDlgConfigFiles dlg(s);
        save(dlg, "quillon-file-paths");
    }
    {
        ui::CDlgConfigWriter dlg(&s);
        save(dlg, "quillon-writer-config");
    }
    {
        ui::CDlgSerialFlash dlg(s);
        save(dlg, "quillon-serial-flash");
    }
    {
        ui::CDlgControlDevice dlg(&s.prompts, &s.clock);
        dlg.findChild<ui::CIpAddressEdit*>(ui::controlName(1007))->setAddress(0xC0A8000A);
        save(dlg, "quillon-remote-control");
    }
    {
        ui::CDlgESeal dlg(s, 3);
        save(dlg, "quillon-seal-time");
        // Switching to the second tab and saving again draws the journal page from the same
        // dialog, already loaded.
        dlg.tabs()->setCurrentIndex(1);
        save(dlg, "quillon-seal-journal");
    }
}

} // namespace
