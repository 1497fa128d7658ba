// The difference dialog on the offscreen platform: fields from the command line, the bound
// fields and browsing, the buttons against corvid-cli, the automatic modes, title and about box.
// Message boxes, the file chooser and the about box go through ScriptedPrompts, so nothing
// modal ever waits.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <vector>

#include "corvid/commandline.h"
#include "ui/corvid/aboutdlg.h"
#include "ui/corvid/corviddlg.h"
#include "ui/corvid/corvidprompts.h"

namespace {

// Stands in for every dialog prompt so that nothing modal waits. Errors and notices are stored,
// the file chooser returns scripted choices, and the about box is read but never shown.
class ScriptedPrompts : public ui::CorvidPrompts {
 public:
  void error(const std::string& text) override { errors.push_back(text); }
  void information(const std::string& text) override { informations.push_back(text); }
  // Records the start text and hands out the next scripted choice. When the list is empty it
  // returns an empty string, the same as a cancel.
  QString chooseFile(const QString& start) override {
    starts << start;
    return choices.isEmpty() ? QString() : choices.takeFirst();
  }
  // Takes the about box's three texts without running it. Any other dialog fails the test and
  // returns before the cast pointer is used.
  void runModal(QDialog& dialog) override {
    auto* about = qobject_cast<ui::CAboutDlg*>(&dialog);
    QVERIFY(about != nullptr);
    aboutCaption = about->windowTitle();
    aboutTitle = about->titleText();
    aboutHelp = about->helpText();
  }

  std::vector<std::string> errors;
  std::vector<std::string> informations;
  QStringList choices;  // answers of the file chooser in turn; "" cancels
  QStringList starts;   // the texts the chooser started from
  QString aboutCaption, aboutTitle, aboutHelp;
};

// The dialog takes its command line as standard strings.
std::vector<std::string> toArguments(const QStringList& list) {
  std::vector<std::string> arguments;
  for (const QString& arg : list) arguments.push_back(arg.toStdString());
  return arguments;
}

// A missing or unreadable file gives an empty array.
QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The control with that id; a missing one ends the run, since every later step would need it.
template <typename Widget>
Widget* control(QWidget& dialog, int id) {
  // Controls are found by object name, which is the id written in decimal.
  auto* widget = dialog.findChild<Widget*>(QString::number(id));
  if (widget == nullptr) qFatal("no control %d", id);
  return widget;
}

QLineEdit* edit(QWidget& dialog, int id) { return control<QLineEdit>(dialog, id); }
QCheckBox* check(QWidget& dialog, int id) { return control<QCheckBox>(dialog, id); }

void click(QWidget& dialog, int id) {
  QTest::mouseClick(control<QPushButton>(dialog, id), Qt::LeftButton);
}

}  // namespace

class CorvidDlgTest : public QObject {
  Q_OBJECT

 private:
  // Created once per run: initTestCase writes the fixture files into it, and every test reads them
  // from there.
  QTemporaryDir m_dir;
  QString path(const QString& name) const { return m_dir.filePath(name); }

 private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // A source and a changed configuration in both encodings, and an items file that leaves
    // one element out, so a dialog that drops a field or a check box writes other bytes than
    // corvid-cli.
    put(path("a.xml"),
        "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<zelom3 v=\"1\">\r\n"
        "  <P name=\"p\"><C name=\"c1\"/><C name=\"c2\"/></P>\r\n"
        "  <K name=\"k\" t=\"\xCF\xF0\xE8\xE2\xE5\xF2\"/>\r\n  <Q name=\"q\" v=\"1\"/>\r\n</zelom3>\r\n");
    put(path("b.xml"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<zelom3 v=\"1\">\r\n"
        "  <P name=\"p\" x=\"1\"><C name=\"c1\"/></P>\r\n  <K name=\"k\" t=\"Пока\" u=\"2\"/>\r\n"
        "  <Q name=\"q\" v=\"2\"/>\r\n  <N name=\"новый\">текст</N>\r\n</zelom3>\r\n");
    put(path("items.xml"), "<any><Q name=\"q\" @ignore=\"1\"/></any>");
    // An added element that the source has already: "-sadd" replaces it, else it is doubled.
    put(path("added.xml"), "<zelom3 v=\"1\"><K name=\"k\" t=\"новое\" @CMP=\"+\"/></zelom3>");
    put(path("broken.xml"), "<zelom3>\n<P name=\"p\"></C>\n</zelom3>");
  }

  void commandLineFillsTheFields_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("fields");  // 1000 1002 1014 1005 1008 1010 1012
    QTest::addColumn<QString>("checks");      // 1016 1017 1019 as 0/1
    QTest::addColumn<bool>("automatic");

    // -m fills both source fields (first and fifth) and -d fills both difference fields (fourth
    // and sixth). The three check boxes come from -utf8, -sadd and -difattr.
    QTest::newRow("every value")
        << QStringList{"-m/cfg/исходный.xml", "-c/cfg/new.xml", "-i/cfg/items.xml", "-d/cfg/d.xml",
                       "-r/cfg/r.xml", "-utf8", "-sadd", "-difattr"}
        << QStringList{"/cfg/исходный.xml", "/cfg/new.xml", "/cfg/items.xml", "/cfg/d.xml",
                       "/cfg/исходный.xml", "/cfg/d.xml", "/cfg/r.xml"}
        << "111" << false;
    QTest::newRow("create mode, last value wins")
        << QStringList{"-m/a.xml", "-m/b.xml", "-d/d.xml", "-acmp"}
        << QStringList{"/b.xml", "", "", "/d.xml", "/b.xml", "/d.xml", ""} << "000" << true;
    QTest::newRow("apply mode") << QStringList{"-adiff", "-utf8", "-r/r.xml"}
                                << QStringList{"", "", "", "", "", "", "/r.xml"} << "100" << true;
    // A bare "-m" with no value ends the reading. The later -c is ignored, and the -acmp read
    // before it no longer starts the automatic mode.
    QTest::newRow("two-letter argument stops the reading and the automatic mode")
        << QStringList{"-m/a.xml", "-acmp", "-m", "-c/c.xml"}
        << QStringList{"/a.xml", "", "", "", "/a.xml", "", ""} << "000" << false;
    // Keys are matched case-sensitively, so none of these fills anything.
    QTest::newRow("capital letter and unknown keys ignored")
        << QStringList{"-M/a.xml", "-x/b.xml", "-UTF8", "-ACMP"}
        << QStringList{"", "", "", "", "", "", ""} << "000" << false;
  }

  void commandLineFillsTheFields() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, fields);
    QFETCH(QString, checks);
    QFETCH(bool, automatic);
    ScriptedPrompts prompts;
    ui::CCorvidDlg dialog(toArguments(arguments), &prompts);
    const int ids[] = {1000, 1002, 1014, 1005, 1008, 1010, 1012};
    for (int i = 0; i < 7; ++i) QCOMPARE(edit(dialog, ids[i])->text(), fields[i]);
    const int checkIds[] = {1016, 1017, 1019};
    for (int i = 0; i < 3; ++i) QCOMPARE(check(dialog, checkIds[i])->isChecked(), checks[i] == '1');
    // The single-shot 300 ms timer is set up in every case but only started in an automatic mode.
    QCOMPARE(dialog.autoTimer().isActive(), automatic);
    QCOMPARE(dialog.autoTimer().interval(), 300);
    QVERIFY(dialog.autoTimer().isSingleShot());
  }

  void sourceAndDifferenceFieldsAreBound() {
    ScriptedPrompts prompts;
    ui::CCorvidDlg dialog({}, &prompts);
    dialog.show();

    // Fields that differ when read: the apply group's source field wins.
    edit(dialog, 1000)->setText("/first.xml");
    edit(dialog, 1008)->setText("/second.xml");
    prompts.choices << "";  // browsing reads the fields; cancelling changes nothing
    // 1003 browses for field 1002, which is still empty, hence the chooser's start text "".
    click(dialog, 1003);
    QCOMPARE(dialog.options().sourcePath, std::string("/second.xml"));
    QCOMPARE(edit(dialog, 1000)->text(), QString("/first.xml"));
    QCOMPARE(prompts.starts, QStringList{""});

    // Typing in one field of a pair shows in the other.
    edit(dialog, 1000)->clear();
    QTest::keyClicks(edit(dialog, 1000), "/typed");
    QCOMPARE(edit(dialog, 1008)->text(), QString("/typed"));
    QTest::keyClicks(edit(dialog, 1010), "/diff.xml");
    QCOMPARE(edit(dialog, 1005)->text(), QString("/diff.xml"));

    // Browsing with either button writes both fields; a name without extension gets ".xml".
    struct Browse {
      int button;
      QString chosen;
      int field;
      int twin;
      QString shown;
    };
    // "/cfg/old.XML" and "/cfg/d.diff" keep their names as chosen. "/cfg/dir.v2/d" still gets
    // ".xml", because only a dot in the last path part counts.
    const Browse browses[] = {
        {1009, "/cfg/новый", 1000, 1008, "/cfg/новый.xml"},
        {1001, "/cfg/old.XML", 1008, 1000, "/cfg/old.XML"},
        {1006, "/cfg/dir.v2/d", 1010, 1005, "/cfg/dir.v2/d.xml"},
        {1011, "/cfg/d.diff", 1005, 1010, "/cfg/d.diff"},
        {1003, "/cfg/changed", 1002, 1002, "/cfg/changed.xml"},
        {1015, "/cfg/items.xml", 1014, 1014, "/cfg/items.xml"},
        {1013, "/cfg/result", 1012, 1012, "/cfg/result.xml"},
    };
    for (const Browse& b : browses) {
      prompts.choices << b.chosen;
      click(dialog, b.button);
      QCOMPARE(edit(dialog, b.field)->text(), b.shown);
      QCOMPARE(edit(dialog, b.twin)->text(), b.shown);
    }
    // Each chooser started from its field's text.
    QCOMPARE(prompts.starts.mid(1), (QStringList{"/typed", "/cfg/новый.xml", "/diff.xml",
                                                 "/cfg/dir.v2/d.xml", "", "", ""}));
    QVERIFY(prompts.errors.empty());
  }

  void buttonsWriteWhatCorvidCliWrites_data() {
    QTest::addColumn<QStringList>("flags");
    QTest::newRow("Windows-1251") << QStringList{};
    QTest::newRow("UTF-8, attributes only, remove before add")
        << QStringList{"-utf8", "-difattr", "-sadd"};
  }

  void buttonsWriteWhatCorvidCliWrites() {
    QFETCH(QStringList, flags);
    QTemporaryDir out;
    // corvid-cli produces the reference files: one run creates a difference and one applies
    // added.xml, and each is expected to exit with 0.
    const QString source = "-m" + path("a.xml");
    QCOMPARE(QProcess::execute(CORVID_CLI, QStringList{source, "-c" + path("b.xml"),
                                                       "-i" + path("items.xml"),
                                                       "-d" + out.filePath("cli-d.xml"), "-acmp"} +
                                               flags),
             0);
    QCOMPARE(QProcess::execute(CORVID_CLI, QStringList{source, "-d" + path("added.xml"),
                                                       "-r" + out.filePath("cli-r.xml"), "-adiff"} +
                                               flags),
             0);

    // The dialog filled by hand, not from the command line.
    ScriptedPrompts prompts;
    ui::CCorvidDlg dialog({}, &prompts);
    dialog.show();
    edit(dialog, 1000)->setText(path("a.xml"));
    // Both source fields are set, because setText does not mirror and the apply group's field wins
    // when read.
    edit(dialog, 1008)->setText(path("a.xml"));
    edit(dialog, 1002)->setText(path("b.xml"));
    edit(dialog, 1014)->setText(path("items.xml"));
    edit(dialog, 1005)->setText(out.filePath("dlg-d.xml"));
    edit(dialog, 1012)->setText(out.filePath("dlg-r.xml"));
    check(dialog, 1016)->setChecked(flags.contains("-utf8"));
    check(dialog, 1017)->setChecked(flags.contains("-sadd"));
    check(dialog, 1019)->setChecked(flags.contains("-difattr"));
    // Button 1004 creates the difference into 1005, and 1007 applies 1010 to the source into 1012;
    // each success shows one "Выполнено".
    click(dialog, 1004);
    QCOMPARE(prompts.informations, std::vector<std::string>{"Выполнено"});
    edit(dialog, 1010)->setText(path("added.xml"));
    click(dialog, 1007);
    QCOMPARE(prompts.informations, (std::vector<std::string>{"Выполнено", "Выполнено"}));
    QVERIFY(prompts.errors.empty());

    const QByteArray diff = contents(out.filePath("dlg-d.xml"));
    // Checked first, since two missing files would also compare equal as empty arrays.
    QVERIFY(!diff.isEmpty());
    QCOMPARE(diff, contents(out.filePath("cli-d.xml")));
    const QByteArray result = contents(out.filePath("dlg-r.xml"));
    QVERIFY(!result.isEmpty());
    QCOMPARE(result, contents(out.filePath("cli-r.xml")));
    // The buttons leave the dialog open; only the automatic modes close it.
    QVERIFY(dialog.isVisible());
  }

  void buttonFailuresShowTheDriversMessage() {
    ScriptedPrompts prompts;
    ui::CCorvidDlg dialog(toArguments({"-m" + path("broken.xml"), "-c" + path("b.xml"),
                                       "-d" + path("fail-d.xml"), "-r" + path("fail-r.xml")}),
                          &prompts);
    dialog.show();
    // broken.xml fails to load on the first click. Before the second click both source fields are
    // switched to a file that does not exist, which gives the second error.
    click(dialog, 1004);
    edit(dialog, 1000)->setText(path("missing.xml"));
    edit(dialog, 1008)->setText(path("missing.xml"));
    click(dialog, 1007);
    QCOMPARE(prompts.errors,
             (std::vector<std::string>{
                 "Ошибка открытия XML " + path("broken.xml").toStdString() + "\r\nСтрока 2, код 4",
                 "Ошибка открытия файла " + path("missing.xml").toStdString()}));
    QVERIFY(prompts.informations.empty());
    // Neither failure leaves an output file behind.
    QVERIFY(!QFile::exists(path("fail-d.xml")));
    QVERIFY(!QFile::exists(path("fail-r.xml")));
  }

  void automaticModes_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("written");  // the file the run leaves, or ""

    QTest::newRow("create closes") << "a.xml" << QStringList{"-acmp"} << true << "d.xml";
    QTest::newRow("create then apply closes")
        << "a.xml" << QStringList{"-adiff", "-acmp"} << true << "r.xml";
    QTest::newRow("failed load stays open") << "missing.xml" << QStringList{"-acmp", "-adiff"}
                                            << false << "";
  }

  void automaticModes() {
    QFETCH(QString, source);
    QFETCH(QStringList, modes);
    QFETCH(bool, closes);
    QFETCH(QString, written);
    QTemporaryDir out;
    ScriptedPrompts prompts;
    ui::CCorvidDlg dialog(toArguments(QStringList{"-m" + path(source), "-c" + path("b.xml"),
                                                  "-d" + out.filePath("d.xml"),
                                                  "-r" + out.filePath("r.xml")} +
                                      modes),
                          &prompts);
    // Counts finished() emissions. The automatic run starts from the 300 ms timer after show, so
    // the checks below poll with QTRY_.
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    if (closes) {
      QTRY_COMPARE(finished.count(), 1);
      QCOMPARE(finished.first().first().toInt(), 0);
      QVERIFY(!dialog.isVisible());
      QVERIFY(prompts.errors.empty());
      QVERIFY(QFile::exists(out.filePath(written)));
    } else {
      QTRY_VERIFY(!prompts.errors.empty());
      QCOMPARE(prompts.errors.front(), "Ошибка открытия файла " + path(source).toStdString());
      QCOMPARE(finished.count(), 0);
      QVERIFY(dialog.isVisible());
      // A failed load writes neither output.
      QVERIFY(QDir(out.path()).isEmpty());
    }
    QVERIFY(prompts.informations.empty());
    // The single-shot timer has fired and does not restart, whether the run closed or failed.
    QVERIFY(!dialog.autoTimer().isActive());
  }

  void titleAndAboutBox() {
    ScriptedPrompts prompts;
    ui::CCorvidDlg dialog({}, &prompts);
    // The title carries a build date, compared here with this file's __DATE__.
    QCOMPARE(dialog.windowTitle(), QString("Corvid   " __DATE__ "  Ver. 1.1.2"));
    QCOMPARE(ui::CCorvidDlg::versionText("Corvid", "Jan 14 2025", 1, 1, 2, 0),
             QString("Corvid Jan 14 2025  Ver. 1.1.2"));
    // A nonzero fourth number adds " beta N", and an empty name leaves the leading space.
    QCOMPARE(ui::CCorvidDlg::versionText("", "Jan 14 2025", 2, 0, 7, 3),
             QString(" Jan 14 2025  Ver. 2.0.7 beta 3"));

    // Button 16 opens the about box, which ScriptedPrompts::runModal reads instead of showing.
    click(dialog, 16);
    QCOMPARE(prompts.aboutCaption, QString("About Corvid"));
    QCOMPARE(prompts.aboutTitle, dialog.windowTitle());
    QCOMPARE(prompts.aboutHelp, QString::fromStdString(corvid::CommandLine::helpText("\n")));
    QVERIFY(prompts.aboutHelp.startsWith("-m<PATH> - исходный файл\n-c<PATH> - сравниваемый файл\n"));
    QVERIFY(prompts.aboutHelp.contains(
        "\n-adiff - автоматический режим применения diff-файла\n"
        "    Применить \"-d\" к \"-m\" и записать в \"-r\"\n"));
  }
};

// QTEST_MAIN supplies main. The moc include after it is needed because the test class declares
// Q_OBJECT in this file.
QTEST_MAIN(CorvidDlgTest)
#include "test_corviddlg.moc"
