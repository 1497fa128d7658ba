// The time, log viewer, file paths, programmer configuration and serial FLASH dialogs,
// driven through their controls against zelom-sim.
#include "tests/ui/dialogs/dialogtest.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

#include "ops/firmwarewrite.h"
#include "ops/imagekind.h"
#include "ui/dialogs/dlgconfigfiles.h"
#include "ui/dialogs/dlgconfigwriter.h"
#include "ui/dialogs/dlgserialflash.h"
#include "ui/dialogs/dlgsyslog.h"
#include "ui/dialogs/dlgtime.h"
#include "ui/dialogs/ipaddressedit.h"

namespace {

using namespace dialogtest;
using testsupport::Message;

class Dialogs : public DialogTest {};

QString text(const QWidget* dlg, int id)
{
    auto* e = control<QLineEdit>(dlg, id);
    return e ? e->text() : QString();
}

void setText(const QWidget* dlg, int id, const QString& value)
{
    if (auto* e = control<QLineEdit>(dlg, id))
        e->setText(value);
}

// --- Time ---

TEST_F(Dialogs, TimeRoundTripWithZone)
{
    start();
    ui::CDlgTime dlg(&s, 3, nullptr);
    dlg.show();
    // Opening reads the clock: device 09:00, zone 3.
    EXPECT_EQ(control<QTimeEdit>(&dlg, 1083)->time(), QTime(12, 0, 0));
    EXPECT_EQ(control<QDateEdit>(&dlg, 1084)->date(), QDate(2024, 3, 15));
    EXPECT_EQ(dlg.deviceTimeText().substr(0, 18), "15/03/2024  12:00:");
    EXPECT_EQ(s.sink.captions.front(), "Чтение времени");
    EXPECT_FALSE(text(&dlg, 1008).isEmpty());
    EXPECT_EQ(s.count("EndOperation(true,false)"), 1u);

    // Writing 1 June 18:30 as shown in zone 5 sends 13:30 and reads it back.
    setText(&dlg, 1011, "5");
    control<QDateEdit>(&dlg, 1084)->setDate(QDate(2024, 6, 1));
    control<QTimeEdit>(&dlg, 1083)->setTime(QTime(18, 30, 0));
    click(&dlg, 1006);
    EXPECT_EQ(s.prompts.messages.back(), (Message{"Успешно выполнено", session::Icon::Information}));
    EXPECT_EQ(dlg.zone(), 5);
    EXPECT_EQ(dlg.deviceTimeText().substr(0, 18), "01/06/2024  18:30:");
    setText(&dlg, 1011, "0");
    click(&dlg, 1005);
    EXPECT_EQ(control<QTimeEdit>(&dlg, 1083)->time().hour(), 13);
    EXPECT_EQ(dlg.zone(), 0);

    // The PC's time: the session's virtual clock, written as shown in zone 0.
    click(&dlg, 2013);
    EXPECT_LE(std::llabs(text(&dlg, 1009).toLongLong()), 2);

    // Zones outside -13..13 are refused before anything is sent.
    const unsigned begun = s.count("BeginOperation");
    for (const char* zone : {"14", "-14", "x"}) {
        setText(&dlg, 1011, zone);
        click(&dlg, 1005);
        EXPECT_EQ(s.prompts.messages.back().text, "Введите целое число от -13 до 13.");
    }
    EXPECT_EQ(s.count("BeginOperation"), begun);
    EXPECT_EQ(dlg.zone(), 0);
}

TEST_F(Dialogs, TimeReadFailureLeavesNoDeviceTime)
{
    options.faults.noAnswer = 1000000;
    start();
    ui::CDlgTime dlg(&s, 3, nullptr);
    dlg.show();
    EXPECT_TRUE(dlg.deviceTimeText().empty());
    // A clock that does not answer leaves the fields empty; the dialog stays usable.
    EXPECT_TRUE(control<QLineEdit>(&dlg, 1008)->text().isEmpty());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(s.count("EndOperation(true,false)"), 1u);
}

// --- System log viewer ---

TEST_F(Dialogs, LogViewerSavesTheTextShown)
{
    const std::string log = "01/02/2024 10:00:00 Старт\r\n01/02/2024 10:00:05 Связь\r\n";
    ui::CDlgSyslog dlg(log, s.prompts, nullptr);
    dlg.show();
    EXPECT_EQ(control<QPlainTextEdit>(&dlg, 1101)->toPlainText().toStdString(),
              "01/02/2024 10:00:00 Старт\n01/02/2024 10:00:05 Связь\n");

    const auto saved = dir / "log.txt";
    s.prompts.files = {saved.string(), (dir / "no-such-dir" / "log.txt").string()};
    click(&dlg, 1005);
    EXPECT_EQ(readFile(saved), log);
    EXPECT_EQ(s.prompts.chooserFilters, std::vector<session::FileFilter>{session::FileFilter::Text});

    // A file that cannot be written is said so; a cancelled chooser writes nothing.
    click(&dlg, 1005);
    EXPECT_EQ(s.prompts.messages.back(), (Message{"Ошибка открытия файла!", session::Icon::Error}));
    EXPECT_FALSE(dlg.save());

    click(&dlg, 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// --- File paths ---

TEST_F(Dialogs, FilePathsEditedAndUsedByTheNextWrite)
{
    s.currentPaths().assign(ops::kWriter, "/old/writer.ldr");
    s.currentPaths().assign(ops::kImageDisk, "/old/disk.img");
    ui::CDlgConfigFiles dlg(s, nullptr);
    dlg.show();
    QTreeWidget* list = dlg.list();
    ASSERT_EQ(list->topLevelItemCount(), 12);
    QStringList captions;
    for (int i = 0; i < 12; ++i)
        captions << list->topLevelItem(i)->text(0);
    EXPECT_EQ(captions, (QStringList{"Программатор", "Программатор, доп.", "Сопроц. Программатор", "",
                                     "Программа", "Программа, доп.", "Сопроц. Программа", "",
                                     "Заводская конфиг.", "Образ диска", "", "Авар. программатор"}));
    EXPECT_EQ(list->topLevelItem(0)->text(1), "/old/writer.ldr");

    // Double clicks: a separator does nothing; each row's filter follows its file number.
    const std::string image(3000, '\x5A');
    const auto newImage = file("new.img", image);
    s.prompts.files = {"", "/new/cfg.xml", newImage.string(), "/new/small.ldr"};
    for (int row : {3, 0, 8, 9, 11}) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        emit list->itemDoubleClicked(item, 0);
    }
    EXPECT_EQ(s.prompts.chooserFilters,
              (std::vector<session::FileFilter>{session::FileFilter::Firmware, session::FileFilter::Xml,
                                                session::FileFilter::Image, session::FileFilter::Firmware}));
    // The cancelled chooser kept the old path; nothing is stored before "OK".
    EXPECT_EQ(list->topLevelItem(0)->text(1), "/old/writer.ldr");
    EXPECT_EQ(list->topLevelItem(9)->text(1), QString::fromStdString(newImage.string()));
    EXPECT_EQ(s.GetPath(ops::kImageDisk), "/old/disk.img");

    click(&dlg, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(s.GetPath(ops::kCfgMain), "/new/cfg.xml");
    EXPECT_EQ(s.GetPath(ops::kImageDisk), newImage.string());
    EXPECT_EQ(s.GetPath(ops::kSmallWriter), "/new/small.ldr");
    EXPECT_EQ(s.GetPath(ops::kWriter), "/old/writer.ldr");

    // The next disk image write sends the file chosen in the dialog.
    start();
    // (The file table read after it fails: this simulated device has none.)
    ops::writeDiskImage(s);
    const auto uploads = server->record().linesStartingWith("upload code=1016 ");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].find("length=3000"), std::string::npos) << uploads[0];
}

// --- Programmer configuration ---

TEST_F(Dialogs, ProgrammerConfigurationReadAndWritten)
{
    start();
    ui::CDlgConfigWriter dlg(&s, nullptr);
    dlg.show();
    // Opening read the simulator's parameters.
    EXPECT_EQ(text(&dlg, 1007), "192.168.0.10");
    EXPECT_EQ(text(&dlg, 1022), "192.168.0.1");
    EXPECT_EQ(text(&dlg, 1101), "80");
    EXPECT_FALSE(dlg.diagEnabled());

    setText(&dlg, 1007, "10.1.2.3");
    setText(&dlg, 1021, "255.255.0.0");
    setText(&dlg, 1022, "10.1.0.1");
    setText(&dlg, 1101, "8080");
    click(&dlg, 2051);
    dlg.findChild<ui::CIpAddressEdit*>("diagAddress")->setAddress(0xAC100005);
    dlg.findChild<ui::CIpAddressEdit*>("diagMask")->setAddress(0xFFFF0000);
    click(&dlg, 1207);
    EXPECT_EQ(s.prompts.messages.back(), (Message{"Успешно выполнено", session::Icon::Information}));

    // Read back from the device into fresh fields.
    setText(&dlg, 1007, "0.0.0.0");
    click(&dlg, 2051);
    click(&dlg, 1046);
    EXPECT_EQ(text(&dlg, 1007), "10.1.2.3");
    EXPECT_EQ(text(&dlg, 1021), "255.255.0.0");
    EXPECT_EQ(text(&dlg, 1101), "8080");
    EXPECT_TRUE(dlg.diagEnabled());
    EXPECT_EQ(dlg.values().diagAddress, 0xAC100005u);

    // With the diagnostic interface switched off its addresses are not written.
    click(&dlg, 2051);
    click(&dlg, 1207);
    server->stop();
    const auto* sent = server->device().upload(1011);
    ASSERT_NE(sent, nullptr);
    EXPECT_NE(sent->data.find("10.1.2.3"), std::string::npos);
    EXPECT_NE(sent->data.find("8080"), std::string::npos);
    EXPECT_EQ(sent->data.find("Diag"), std::string::npos) << sent->data;
}

TEST_F(Dialogs, ProgrammerConfigurationFieldsAndSettings)
{
    start();
    s.m_writerAddress = 0x0A000002;
    s.m_writerPort = 81;
    s.m_diagAddress = 0x0A000009;
    ui::CDlgConfigWriter dlg(&s, nullptr);
    dlg.show();
    click(&dlg, 1203);
    EXPECT_EQ(text(&dlg, 1007), "10.0.0.2");
    EXPECT_EQ(text(&dlg, 1101), "81");
    EXPECT_TRUE(dlg.diagEnabled());
    EXPECT_TRUE(dlg.findChild<ui::CIpAddressEdit*>("diagAddress")->isEnabled());

    // The address control refuses numbers above 255; the port is checked when read.
    auto* address = control<ui::CIpAddressEdit>(&dlg, 1007);
    address->clear();
    address->setFocus();
    QTest::keyClicks(address, "300");
    EXPECT_FALSE(address->text().startsWith("300"));
    setText(&dlg, 1101, "70000");
    const unsigned begun = s.count("BeginOperation");
    click(&dlg, 1207);
    EXPECT_EQ(s.prompts.messages.back().text, "Введите целое число от 0 до 65535.");
    EXPECT_EQ(s.count("BeginOperation"), begun);
}

// --- Serial FLASH ---

TEST_F(Dialogs, SerialFlashReadWriteDelete)
{
    start();
    ui::CDlgSerialFlash dlg(s, nullptr);
    dlg.show();
    QTreeWidget* list = dlg.list();
    ASSERT_TRUE(waitFor([&] { return list->topLevelItemCount() == 5 && list->isEnabled(); }));
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Конфигурация");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "0x1000");
    EXPECT_TRUE(control<QWidget>(&dlg, 1221)->isEnabled());

    // "Прочитать" for the configuration.
    const auto saved = dir / "config.xml";
    s.prompts.files = {saved.string()};
    click(&dlg, 1221);
    EXPECT_EQ(readFile(saved).substr(0, 5), "<?xml");

    // "Записать" the SSL certificate: the question, then the file.
    const auto cert = file("my.cert", "CERT");
    s.prompts.answers = {true};
    s.prompts.files = {cert.string()};
    click(&dlg, 1235);
    EXPECT_EQ(s.prompts.questions.back(), "Передать файл SSL сертификата в последовательную FLASH?");
    EXPECT_EQ(list->topLevelItem(4)->text(2), "4");

    // "Удалить" the item UID: No keeps it, Yes deletes it.
    click(&dlg, 1243);
    EXPECT_EQ(s.prompts.questions.back(), "Удалить файл UID item в последовательной FLASH?");
    EXPECT_EQ(list->topLevelItem(2)->text(1), "0x105A");
    s.prompts.answers = {true};
    click(&dlg, 1243);
    EXPECT_EQ(list->topLevelItem(2)->text(1), "- NONE -");
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(control<QWidget>(&dlg, 1243)->isEnabled());
    EXPECT_TRUE(dlg.isVisible());

    server->stop();
    ASSERT_NE(server->device().upload(2221), nullptr);
    EXPECT_EQ(server->device().upload(2221)->data, "CERT");
}

TEST_F(Dialogs, SerialFlashClosesWhenTheFirstReadFails)
{
    options.faults.noAnswer = 1000000;
    start();
    ui::CDlgSerialFlash dlg(s, nullptr);
    dlg.show();
    ASSERT_TRUE(waitFor([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(s.sink.errors.empty());
}

} // namespace
