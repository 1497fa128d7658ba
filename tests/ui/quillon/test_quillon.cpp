// The programmer's main window against zelom-sim on 127.0.0.1 (in-process,
// port 0): start-up forms, the enabling rules around connect and disconnect,
// firmware writes through the buttons with the progress display, Cancel,
// the coprocessor list, the stored settings and the batch command line.
// Message boxes and file choosers are scripted through the prompt interface;
// the settings store lives in a temporary folder.
// The simulator names a member "slots", which Qt defines as a macro: its headers come first.
#include "sim/controller.h"
#include "sim/flash.h"
#include "sim/record.h"
#include "sim/server.h"
#include "tests/support/simdevice.h"
#include "tests/support/testsession.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <memory>
#include <random>

#include "ops/imagekind.h"
#include "ui/common/controlid.h"
#include "ui/quillon/quillondlg.h"
#include "ui/quillon/storedsettings.h"

namespace {

using session::Icon;
using testsupport::Message;

// Controls enabled only when idle and connected.
constexpr int kDeviceButtons[] = {1006, 1206, 1046, 1211, 1216, 1237, 1204, 1215, 1209, 1213, 1208, 1210};

// An image that passes the match check of the simulated ZELOM334i.
std::string firmwareImage(std::size_t size, unsigned seed)
{
    // The generator is seeded, so one seed always yields the same image, and the mask keeps each
    // byte within 0 to 0x7F.
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(rng() & 0x7F);
    // The tag is built by concatenation because it carries an embedded NUL at which a single
    // literal would end; the seed closes the version text, so images from different seeds report
    // different versions.
    const std::string tag = std::string("ZELOM:334i,x") + '\0' + "ver=2.5." + std::to_string(seed) + " ";
    // The tag overwrites bytes in place starting a third of the way in, so the size is kept when
    // it fits: for 5000 bytes it starts at offset 1666.
    bytes.replace(size / 3, tag.size(), tag);
    return bytes;
}

// A panel wired for tests: scripted prompts, fast pauses.
struct Panel {
    // Prompts and timing are attached before OnInitDialog, so messages raised during start-up are
    // already recorded.
    explicit Panel(const std::vector<std::string>& args, const std::string& folder)
    {
        clock.setWaitLimit(1000);
        dlg.setPrompt(&prompts);
        dlg.setTiming(&clock);
        // Modal dialogs are not run; a dialog holding a text view with id 1101 has its text copied
        // into shownLogs, which is how log viewers are checked.
        dlg.runModal = [this](QDialog& d) {
            if (auto* text = d.findChild<QPlainTextEdit*>(ui::controlName(1101)))
                shownLogs.push_back(text->toPlainText().toStdString());
        };
        dlg.OnInitDialog(args, folder);
        dlg.show();
    }
    template <typename W = QWidget>
    W* control(int id)
    {
        // A missing control aborts the run with qFatal, so a changed id fails at once instead of
        // crashing on a null pointer.
        W* w = ui::findControl<W>(dlg, id);
        if (!w)
            qFatal("no control %d", id);
        return w;
    }
    bool enabled(int id) { return control(id)->isEnabled(); }

    // prompts and clock are declared before dlg, so they are built before it and destroyed after
    // it, outliving the pointers dlg holds to them.
    testsupport::RecordingPrompt prompts;
    testsupport::PatientTiming clock;
    ui::CQuillonDlg dlg;
    std::vector<std::string> shownLogs;
};

// A simulated controller with a FLASH the writes land in.
struct Device {
    explicit Device(testsupport::SimDeviceSetup setup = testsupport::typicalDevice())
    {
        // The extended table is chosen before the server is built from the setup.
        setup.profile.table = sim::ControllerProfile::Table::Extended;
        server = std::make_unique<sim::Server>(setup.config);
        sim::installControllerHandlers(server->device(), setup.profile);
        // FLASH handlers go on the same device, and the returned state lets tests read what each
        // slot received.
        flash = sim::installFlashHandlers(server->device(), setup.profile, sim::FlashOptions{});
        std::string error;
        // A failed start only logs a warning; each test checks started itself.
        started = server->start(error);
        if (!started)
            qWarning("zelom-sim: %s", error.c_str());
    }
    ~Device() { server->stop(); }
    std::string address() const { return "127.0.0.1:" + std::to_string(server->port()); }
    // The C and F frames the device received, as "kind=C code=2049".
    std::vector<std::string> requests() const
    {
        std::vector<std::string> out;
        // Only C and F frames are kept; the leading "frame " is dropped and the text stops before
        // " value=", so "frame kind=C code=2049 value=..." becomes "kind=C code=2049".
        for (const std::string& l : server->record().linesStartingWith("frame kind="))
            if (l.compare(0, 12, "frame kind=C") == 0 || l.compare(0, 12, "frame kind=F") == 0)
                out.push_back(l.substr(6, l.find(" value=") - 6));
        return out;
    }

    std::unique_ptr<sim::Server> server;
    std::shared_ptr<sim::FlashState> flash;
    bool started = false;
};

} // namespace

class TestQuillon : public QObject {
    Q_OBJECT
private:
    // m_store holds the redirected settings and m_files the test's data files; both folders are
    // removed when the suite object is destroyed.
    QTemporaryDir m_store;
    QTemporaryDir m_files;

    // The trailing slash lets file names be appended directly, which writeFile and OnInitDialog
    // rely on.
    std::string folder() const { return m_files.path().toStdString() + "/"; }
    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder() + name;
        // The stream is a temporary closed at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    void connectTo(Panel& p, const Device& d)
    {
        // Select TCP, enter the device's address and press connect.
        p.control<QRadioButton>(1001)->click();
        p.control<QLineEdit>(1101)->setText(QString::fromStdString(d.address()));
        p.control<QPushButton>(1005)->click();
        QVERIFY2(p.dlg.m_connected, testsupport::CTestSession().m_address.c_str());
        // Messages and frames from connecting are cleared, so later checks see only the test's own
        // traffic.
        p.prompts.messages.clear();
        d.server->record().clear();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_store.isValid() && m_files.isValid());
        // Runs once for the suite: user-scope settings are redirected into the temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_store.path());
    }
    void init()
    {
        // Runs before each test and empties the stored settings, so no test sees values another
        // one left.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "zelom", "quillon").clear();
    }

    // --- Start-up ---

    void startsWithRavelinXmlFromTheFolder()
    {
        // The default settings file in the folder is read at start; its address fills the address
        // field with TCP selected.
        writeFile("Ravelin.xml", "<Settings><DefaultAddr>10.1.2.3</DefaultAddr></Settings>");
        Panel p({"quillon"}, folder());
        QVERIFY(p.dlg.startupLoaded());
        QCOMPARE(p.control<QLineEdit>(1101)->text(), QString("10.1.2.3"));
        QVERIFY(p.control<QRadioButton>(1001)->isChecked());
        QVERIFY(!p.dlg.batchTimer().isActive());
        QVERIFY(p.dlg.windowTitle().startsWith("Программатор  Quillon "));
        QVERIFY(p.dlg.windowTitle().contains("Ver. "));
    }

    void startsWithTheSettingsFileNamedByTheArgument()
    {
        writeFile("Ravelin.xml", "<Settings><DefaultAddr>10.1.2.3</DefaultAddr></Settings>");
        const std::string other = writeFile("other.xml", "<Settings><DefaultAddr>10.9.9.9</DefaultAddr></Settings>");
        // A settings path given as the argument wins over the default file in the folder.
        Panel p({"quillon", other}, folder());
        QVERIFY(p.dlg.startupLoaded());
        QCOMPARE(p.control<QLineEdit>(1101)->text(), QString("10.9.9.9"));
        QVERIFY(!p.dlg.batchTimer().isActive());
    }

    void batchCommandLineStartsTheOneSecondTimer()
    {
        // Address and write options on the command line arm a single one-second timer instead of
        // running at once, and show no message.
        Panel p({"quillon", "-a10.0.0.5", "-wm/tmp/main.ldr"}, folder());
        QVERIFY(p.dlg.startupLoaded());
        QVERIFY(p.dlg.batchTimer().isActive());
        QVERIFY(p.dlg.batchTimer().isSingleShot());
        QCOMPARE(p.dlg.batchTimer().interval(), 1000);
        QVERIFY(p.prompts.messages.empty());
    }

    void wrongCommandLineShowsTheErrorAndRunsNothing()
    {
        // An unknown option shows the error, naming the option after a line break, and arms no
        // timer; the window stays up.
        Panel p({"quillon", "-a1", "-RESTART"}, folder());
        QVERIFY(!p.dlg.startupLoaded());
        QVERIFY(!p.dlg.batchTimer().isActive());
        QCOMPARE(p.prompts.messages, (std::vector<Message>{{"Ошибка в командной строке!\r\n-RESTART", Icon::Error}}));
        QVERIFY(p.dlg.isVisible());
    }

    // --- Connect, disconnect and the enabling rules ---

    void connectAndDisconnectFollowTheEnablingRules()
    {
        Device d;
        QVERIFY(d.started);
        Panel p({"quillon"}, folder());

        // The idle, disconnected state: the link controls are open, the address field among them
        // while TCP is chosen, and everything that needs a device is off.
        auto checkIdleDisconnected = [&p] {
            QVERIFY(p.enabled(1005));
            QVERIFY(p.enabled(1000));
            QVERIFY(p.enabled(1001));
            QVERIFY(p.enabled(1101));   // TCP chosen
            QVERIFY(!p.enabled(1002));
            QVERIFY(!p.enabled(1003));
            for (int id : kDeviceButtons)
                QVERIFY2(!p.enabled(id), qPrintable(QString::number(id)));
            QVERIFY(!p.enabled(1015));
            QVERIFY(!p.enabled(1016));
            QVERIFY(!p.enabled(1214));
        };
        checkIdleDisconnected();

        // The serial choice swaps which link fields are open.
        p.control<QRadioButton>(1000)->click();
        QVERIFY(p.enabled(1002));
        QVERIFY(p.enabled(1003));
        QVERIFY(!p.enabled(1101));
        p.control<QRadioButton>(1001)->click();

        // While connecting every control that could start an operation is off.
        std::vector<int> enabledDuring;
        bool sawOperation = false;
        // Each progress update during connecting records any control still enabled; the list must
        // stay empty.
        connect(&p.dlg.progressDisplay(), &ui::CDlgProcess::progressShown, &p.dlg, [&] {
            sawOperation = true;
            for (int id : {1000, 1001, 1002, 1003, 1005, 1101, 1015, 1016, 1214, 1047, 1212})
                if (p.enabled(id))
                    enabledDuring.push_back(id);
            for (int id : kDeviceButtons)
                if (p.enabled(id))
                    enabledDuring.push_back(id);
        });
        connectTo(p, d);
        QVERIFY(sawOperation);
        QCOMPARE(enabledDuring, std::vector<int>{});
        // The progress display is gone once connecting ends.
        QVERIFY(!p.dlg.progressDisplay().isVisible());

        // Connected, the device buttons open and the link controls close.
        for (int id : kDeviceButtons)
            QVERIFY2(p.enabled(id), qPrintable(QString::number(id)));
        QVERIFY(p.enabled(1015));   // the programmer has a clock
        for (int id : {1000, 1001, 1002, 1003, 1005, 1101})
            QVERIFY2(!p.enabled(id), qPrintable(QString::number(id)));
        // A known model (ZELOM334i) has no coprocessor list.
        QVERIFY(!p.enabled(1016));
        QCOMPARE(p.control<QComboBox>(1016)->count(), 0);
        QVERIFY(p.control<QLineEdit>(1008)->text().contains("Программатор"));
        QCOMPARE(p.control<QLineEdit>(1011)->text(), QString("ZL-000042"));
        QCOMPARE(p.control<QLineEdit>(1012)->text(), QString("ДОП-1"));
        // The time field holds 20 characters, as in "01/02/2025  10:00:00": ten for the date, two
        // spaces and eight for the time.
        QCOMPARE(p.control<QLineEdit>(1014)->text().size(), 20);
        // The file table's layout: centred cells, a version column, fixed column widths, row
        // selection and a grid.
        auto* files = p.control<QTableWidget>(1010);
        QVERIFY(files->rowCount() > 0);
        QCOMPARE(files->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
        QCOMPARE(files->horizontalHeaderItem(3)->text(), QString("Версия"));
        QCOMPARE(files->columnWidth(0), 165);
        QCOMPARE(files->columnWidth(3), 100);
        QCOMPARE(files->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(files->showGrid());
        QVERIFY(p.prompts.messages.empty());

        // Disconnecting returns the panel to the idle state checked at the start.
        p.control<QPushButton>(1006)->click();
        QVERIFY(!p.dlg.m_connected);
        checkIdleDisconnected();
    }

    void aFailedConnectionLeavesThePanelIdle()
    {
        Panel p({"quillon"}, folder());
        // Port 1 on loopback serves as an address where connecting fails; the panel shows the
        // network error and stays idle.
        p.control<QLineEdit>(1101)->setText("127.0.0.1:1");
        p.control<QPushButton>(1005)->click();
        QVERIFY(!p.dlg.m_connected);
        QCOMPARE(p.prompts.messages, (std::vector<Message>{{"Ошибка сетевого соединения!", Icon::Error}}));
        QVERIFY(p.enabled(1005));
        QVERIFY(!p.enabled(1210));
        QVERIFY(!p.dlg.progressDisplay().isVisible());
    }

    // --- Firmware writes ---

    void mainProgramWriteLocksCalibrationThenWrites()
    {
        Device d;
        QVERIFY(d.started);
        Panel p({"quillon"}, folder());
        connectTo(p, d);
        const std::string image = firmwareImage(5000, 3);
        // The scripted chooser hands back this file when the write asks for one.
        p.prompts.files.push_back(writeFile("main.ldr", image));

        std::vector<std::string> titles;
        unsigned barUpdates = 0;
        // The handler keeps each new title once, in order, and checks that the display is visible
        // at every update.
        connect(&p.dlg.progressDisplay(), &ui::CDlgProcess::progressShown, &p.dlg, [&](int) {
            ++barUpdates;
            const std::string title = p.dlg.progressDisplay().title();
            if (titles.empty() || titles.back() != title)
                titles.push_back(title);
            QVERIFY(p.dlg.progressDisplay().isVisible());
        });
        p.control<QPushButton>(1210)->click();

        // Exactly one file chooser was shown, with the firmware filter.
        QCOMPARE(p.prompts.chooserFilters, std::vector<session::FileFilter>{session::FileFilter::Firmware});
        QVERIFY(p.prompts.messages.empty());   // no success message for the main program
        QVERIFY(barUpdates > 2);
        QVERIFY(std::find(titles.begin(), titles.end(), "Прошивка основной программы") != titles.end());
        const std::vector<std::string> sent = d.requests();
        QVERIFY(sent.size() >= 2);
        // The order of the first two frames is fixed.
        QCOMPARE(sent[0], std::string("kind=C code=2049"));
        QCOMPARE(sent[1], std::string("kind=F code=1015"));
        // FLASH slot 4 received the whole image.
        QCOMPARE(d.flash->slot(4).length, image.size());
        QVERIFY(p.dlg.m_connected);
        QVERIFY(!p.dlg.progressDisplay().isVisible());
        QVERIFY(p.enabled(1210));
        // The chosen path is remembered for the main program.
        QCOMPARE(p.dlg.GetPath(ops::kMain), folder() + "main.ldr");
    }

    void cancelledChooserWritesNothing()
    {
        Device d;
        QVERIFY(d.started);
        Panel p({"quillon"}, folder());
        connectTo(p, d);
        // No file is queued, so the chooser yields none and no frame goes out.
        p.control<QPushButton>(1210)->click();
        QCOMPARE(d.requests(), std::vector<std::string>{});
        QVERIFY(p.prompts.messages.empty());
        QVERIFY(p.enabled(1210));
    }

    void programmerWriteAnnouncesSuccess()
    {
        Device d;
        QVERIFY(d.started);
        Panel p({"quillon"}, folder());
        connectTo(p, d);
        // The path is set beforehand, so this write needs no queued file.
        p.dlg.currentPaths().assign(ops::kWriter, writeFile("writer.ldr", firmwareImage(3000, 5)));
        p.control<QPushButton>(1213)->click();
        QCOMPARE(p.prompts.messages, (std::vector<Message>{{"Успешно выполнено", Icon::Information}}));
        // Slot 2 takes the programmer image.
        QCOMPARE(d.flash->slot(2).length, 3000u);
    }

    void cancelDuringTransferStopsBetweenBlocks()
    {
        Device d;
        QVERIFY(d.started);
        Panel p({"quillon"}, folder());
        connectTo(p, d);
        // 40 * 2048 = 81920 bytes; the check below counts D frames against 40, so a smaller count
        // shows the transfer stopped early.
        const std::size_t size = 40 * 2048;
        p.dlg.currentPaths().assign(ops::kMain, writeFile("big.ldr", firmwareImage(size, 9)));

        ui::CDlgProcess& display = p.dlg.progressDisplay();
        bool pressed = false;
        // Cancel is pressed once, on the first update that shows the main-program title with
        // progress text, so the press falls inside the block transfer.
        connect(&display, &ui::CDlgProcess::progressShown, &p.dlg, [&] {
            if (!pressed && display.title() == "Прошивка основной программы" && !display.progressText().empty()) {
                pressed = true;
                ui::findControl<QPushButton>(display, 2)->click();
            }
        });
        p.control<QPushButton>(1210)->click();

        QVERIFY(pressed);
        QVERIFY(!p.prompts.messages.empty());
        // The first message is the cancel error.
        QCOMPARE(p.prompts.messages.front(), (Message{"Выполнение прервано!", Icon::Error}));
        const std::size_t blocks = d.server->record().linesStartingWith("frame kind=D ").size();
        QVERIFY2(blocks < 40, qPrintable(QString::number(blocks)));
        // The slot did not receive the full image.
        QVERIFY(d.flash->slot(4).length != size);
        // A failed operation closes the link and frees the panel.
        QVERIFY(!p.dlg.m_connected);
        QVERIFY(p.enabled(1005));
        QVERIFY(!display.isVisible());
    }

    // --- The coprocessor list ---

    void coprocessorListFollowsTheCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("three") << 3;
        QTest::newRow("ten") << 10;
    }
    void coprocessorListFollowsTheCount()
    {
        QFETCH(int, count);
        testsupport::SimDeviceSetup setup = testsupport::typicalDevice();
        // The simulator reports count coprocessors.
        setup.config.coprocessors = static_cast<std::uint8_t>(count);
        setup.profile.modelText = "ZELOM:ZELOM500 R1";   // not one of the known models
        Device d(setup);
        QVERIFY(d.started);
        Panel p({"quillon"}, folder());
        connectTo(p, d);

        auto* list = p.control<QComboBox>(1016);
        QCOMPARE(list->count(), count);
        // The list and its button are open only when there is at least one entry.
        QCOMPARE(list->isEnabled(), count > 0);
        QCOMPARE(p.enabled(1214), count > 0);
        if (count == 0)
            return;
        QCOMPARE(list->currentIndex(), 0);
        // Entries are named by their 1-based position, so the last one carries the count.
        QCOMPARE(list->itemText(count - 1), QString("Сопроцессор %1").arg(count));

        // Ten coprocessors are numbered from the third: entry 1 reads 3, entry 9 reads 1.
        const std::vector<std::uint32_t> expected =
            count == 10 ? std::vector<std::uint32_t>{3, 4, 5, 6, 7, 8, 9, 10, 1, 2} : std::vector<std::uint32_t>{1, 2, 3};
        // coprocessorSelector takes the 1-based entry number and gives the coprocessor it maps to.
        for (int i = 1; i <= count; ++i)
            QCOMPARE(p.dlg.coprocessorSelector(i), expected[static_cast<std::size_t>(i - 1)]);

        // Combo indices are 0-based, so index 8 selects entry 9 and index 1 selects entry 2.
        list->setCurrentIndex(count == 10 ? 8 : 1);
        p.control<QPushButton>(1214)->click();
        // Entry 9 of ten reads coprocessor 1; entry 2 of three reads 2.
        const auto sent = d.server->record().linesStartingWith("frame kind=C code=2004 ");
        QCOMPARE(sent.size(), std::size_t(1));
        QVERIFY2(sent[0].find(count == 10 ? " value=1 " : " value=2 ") != std::string::npos, sent[0].c_str());
        // The result is shown once in the log viewer and is not empty.
        QCOMPARE(p.shownLogs.size(), std::size_t(1));
        QVERIFY(!p.shownLogs[0].empty());
        // Disconnected, the list empties.
        p.control<QPushButton>(1006)->click();
        QCOMPARE(list->count(), 0);
        QVERIFY(!list->isEnabled());
    }

    void mainLogIsShownInTheViewer()
    {
        Device d;
        QVERIFY(d.started);
        Panel p({"quillon"}, folder());
        connectTo(p, d);
        // This button shows the main log; it holds more than one line and the button stays usable
        // afterwards.
        p.control<QPushButton>(1211)->click();
        QCOMPARE(p.shownLogs.size(), std::size_t(1));
        QVERIFY(p.shownLogs[0].find('\n') != std::string::npos);
        QVERIFY(p.enabled(1211));
    }

    // Each button opens its dialog; a dialog that is not run sends nothing.
    void dialogsOpenFromTheirButtons()
    {
        Device d;
        QVERIFY(d.started);
        Panel p({"quillon"}, folder());
        connectTo(p, d);
        QStringList titles;
        // The hook only records titles, so no dialog runs and none can send anything.
        p.dlg.runModal = [&titles](QDialog& dialog) { titles << dialog.windowTitle(); };
        // The titles are checked in click order.
        for (int id : {1015, 1046, 1047, 1216, 1237, 1212})
            p.control<QPushButton>(id)->click();
        QCOMPARE(titles, (QStringList{"Настройка времени", "Конфигурация программатора", "Список файлов",
                                      "Электронная пломба", "Последовательная FLASH", "Управление устройством"}));
        QCOMPARE(p.prompts.messages.size(), std::size_t(0));
        QCOMPARE(d.requests(), std::vector<std::string>{});
    }

    // --- Stored settings ---

    void storedSettingsAreReadAtStart()
    {
        {
            // The values are written in a scope, so the QSettings object is destroyed and its
            // values saved before the panel reads them.
            QSettings s(QSettings::NativeFormat, QSettings::UserScope, "zelom", "quillon");
            s.beginGroup("System");
            s.setValue("TimeZone", 5);
            s.setValue("COMport", "/dev/ttyUSB7");
            s.setValue("Speed", 230400);
            s.setValue("BootCOMport", "/dev/ttyUSB1");
            s.setValue("BootSpeed", 115200);
        }
        Panel p({"quillon"}, folder());
        QCOMPARE(p.dlg.zone(), 5);
        QCOMPARE(p.dlg.m_timeZone, 5);
        QCOMPARE(p.dlg.m_serialPort, std::string("/dev/ttyUSB7"));
        QCOMPARE(p.control<QComboBox>(1002)->currentText(), QString("/dev/ttyUSB7"));
        // The speed appears as text in its combo box.
        QCOMPARE(p.control<QComboBox>(1003)->currentText(), QString("230400"));
        QCOMPARE(p.dlg.m_bootPort, std::string("/dev/ttyUSB1"));
        QCOMPARE(p.dlg.m_bootSpeed, 115200u);
    }

    void missingStoredSettingsKeepTheDefaults()
    {
        Panel p({"quillon"}, folder());
        // Without stored values the zone stays at -1 and the port at /dev/ttyS0.
        QCOMPARE(p.dlg.zone(), -1);
        QCOMPARE(p.dlg.m_timeZone, -1);
        QCOMPARE(p.dlg.m_serialPort, std::string("/dev/ttyS0"));
    }

    void storedSettingsAreWrittenWhenALinkOpens()
    {
        Device d;
        QVERIFY(d.started);
        Panel p({"quillon"}, folder());
        p.dlg.m_bootPort = "/dev/ttyACM3";
        p.dlg.m_bootSpeed = 230400;
        // Port and speed are chosen before connecting; opening the link stores them with the boot
        // values, and the unset zone is saved as -1.
        p.dlg.OnSetSerialPort("/dev/ttyUSB2", 57600);
        connectTo(p, d);
        const ui::StoredSettings stored = ui::loadStoredSettings();
        // The initializer follows the field order zone, port, speed, boot port, boot speed.
        QCOMPARE(stored, (ui::StoredSettings{-1, "/dev/ttyUSB2", 57600, "/dev/ttyACM3", 230400}));
    }

    void timeDialogResultsAreStored()
    {
        Panel p({"quillon"}, folder());
        // The result is handed in directly without running the dialog; zone and time must reach
        // the store, the member and the time field.
        p.dlg.afterTimeDialog(4, "01/02/2025  10:00:00");
        QCOMPARE(ui::loadStoredSettings().zone, 4);
        QCOMPARE(p.dlg.m_timeZone, 4);
        QCOMPARE(p.control<QLineEdit>(1014)->text(), QString("01/02/2025  10:00:00"));
    }

    // --- Batch ---

    void batchCommandLineRunsAndExits()
    {
        Device d;
        QVERIFY(d.started);
        const std::string image = firmwareImage(4000, 11);
        const std::string path = writeFile("batch-main.ldr", image);
        // Address, main-program write and exit options: the run starts from the one-second timer
        // and ends by closing the window.
        Panel p({"quillon", "-a" + d.address(), "-wm" + path, "-exit"}, folder());
        // The spy is attached before any event is processed, so the timer cannot fire and finish
        // unseen.
        QSignalSpy finished(&p.dlg, &QDialog::finished);
        QVERIFY(p.dlg.batchTimer().isActive());
        // Events are processed for up to 20 seconds until the window has finished once.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        // The batch run ends accepted, with the image fully written, no message and the link
        // closed.
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        QCOMPARE(d.flash->slot(4).length, image.size());
        QVERIFY(p.prompts.messages.empty());
        QVERIFY(!p.dlg.m_connected);
    }
};

// QTEST_MAIN creates the application object and runs the suite; the moc include is needed for the
// Q_OBJECT class declared in this file.
QTEST_MAIN(TestQuillon)
#include "test_quillon.moc"
