// The shared window parts: the file filters in Qt's form and the progress
// display as a sink (texts, bar, Cancel, errors through its error box).
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "session/prompt.h"
#include "ui/common/controlid.h"
#include "ui/common/dlgprocess.h"
#include "ui/common/qtprompt.h"

// A QtTest suite: each private slot is a test, and each slot ending in _data feeds rows to the
// slot of the same name without it.
class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void filtersBecomeQtForm_data()
    {
        // The kind column is cast to session::FileFilter, so rows 0 to 4 follow that enum's order.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << 0 << "Текстовые файлы (*.txt);;все файлы (*.*)";
        QTest::newRow("firmware") << 1 << "Файлы прошивки (*.ldr);;все файлы (*.*)";
        QTest::newRow("xml") << 2 << "XML файлы (*.xml);;все файлы (*.*)";
        QTest::newRow("uid") << 3 << "UID файлы (*.uid);;все файлы (*.*)";
        QTest::newRow("image") << 4 << "IMAGE  файлы (*.img);;все файлы (*.*)";
    }
    void filtersBecomeQtForm()
    {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        // The filter text goes through session::fileFilterText and then ui::qtFileFilter, which
        // turns name and pattern pairs separated by "|" into Qt's "name (pattern)" entries joined
        // by ";;".
        QCOMPARE(ui::qtFileFilter(session::fileFilterText(static_cast<session::FileFilter>(kind))), expected);
    }
    void filterNameWithoutPatternGetsIt()
    {
        // The closing "||" leaves no empty third entry: two pairs give exactly two entries.
        QCOMPARE(ui::qtFileFilter("Журнал|*.log|все|*.*||"), QString("Журнал (*.log);;все (*.*)"));
    }

    // Enter takes the preselected button: No for destructive questions.
    void questionPreselectsTheAskedButton_data()
    {
        QTest::addColumn<bool>("defaultYes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void questionPreselectsTheAskedButton()
    {
        QFETCH(bool, defaultYes);
        QWidget parent;
        ui::CQtPrompt prompt(&parent, "Quillon");
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // A zero-delay timer fires only once the message box's own event loop is running, so it
        // can find the box as the active modal widget, record it and press its default button.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            icon = box->icon();
            box->defaultButton()->click();
        });
        // Pressing the default button answers with it, so the result equals defaultYes in both
        // rows.
        QCOMPARE(prompt.askYesNo("Выполнить рестарт электронной пломбы?", defaultYes), defaultYes);
        QCOMPARE(text, QString("Выполнить рестарт электронной пломбы?"));
        QCOMPARE(icon, QMessageBox::Question);
    }

    void progressDisplayShowsTextsAndCancels()
    {
        QWidget owner;
        ui::CDlgProcess display(&owner);
        std::vector<std::string> errors;
        // Errors go to a recording function instead of a real message box.
        display.errorBox = [&](const std::string& text) { errors.push_back(text); };
        display.openDisplay();
        QVERIFY(display.isVisible());
        QCOMPARE(display.windowTitle(), QString("Передача данных"));
        display.setCaption("Прошивка основной программы");
        display.setStatus("Запись во FLASH");
        // Start the block timer and advance one block so the bar and the elapsed-time line have
        // something to show.
        display.startBlockTimer(4096, 2048);
        display.advanceBlock();
        auto* title = ui::findControl<QLabel>(display, 1011);
        auto* status = ui::findControl<QLabel>(display, 1010);
        auto* bar = ui::findControl<QProgressBar>(display, 1007);
        auto* line = ui::findControl<QLabel>(display, 1012);
        QVERIFY(title && status && bar && line);
        QCOMPARE(title->text(), QString("Прошивка основной программы"));
        QCOMPARE(status->text(), QString("Запись во FLASH"));
        QVERIFY(line->text().startsWith("Прошло времени 00:00"));
        QVERIFY(display.isRunning());

        // A new caption clears the status line.
        display.setCaption("Чтение");
        QCOMPARE(status->text(), QString());

        // Control 2 is the Cancel button; pressing it stops the run.
        ui::findControl<QPushButton>(display, 2)->click();
        QVERIFY(!display.isRunning());
        // After Cancel the error box receives the cancel text instead of the reported one, and the
        // status line shows it too.
        display.reportError("Ошибка передачи данных!");
        QCOMPARE(errors, std::vector<std::string>{"Выполнение прервано!"});
        QCOMPARE(status->text(), QString("Выполнение прервано!"));

        // Closing the window during an operation cancels instead of closing.
        display.openDisplay();
        QVERIFY(display.isRunning());
        // While running, closing the window is turned into a cancel and the window stays up.
        display.close();
        QVERIFY(display.isVisible());
        QVERIFY(display.cancelled());
        // Only closeDisplay hides the window and ends the active state.
        display.closeDisplay();
        QVERIFY(!display.isVisible());
        QVERIFY(!display.active());
    }
};

// QTEST_MAIN creates the application object and runs the suite; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCommon)
#include "test_common.moc"
