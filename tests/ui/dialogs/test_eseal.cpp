// The seal dialog against zelom-sim's seal: loading on first show, the tabs, "Обновить"
// and the UTC box, the time page's buttons, the journal's save buttons, a silent seal.
#include "tests/ui/dialogs/dialogtest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

#include "sim/seal.h"
#include "ui/dialogs/dlgeseal.h"
#include "ui/dialogs/dlgesealsyslog.h"
#include "ui/dialogs/dlgesealtime.h"

namespace {

using namespace dialogtest;

constexpr std::uint32_t kJan1 = 1704067200; // 2024-01-01 00:00:00 UTC

sim::SealOptions fixedSeal()
{
    sim::SealOptions s;
    s.table = {{1, 1, 1000, kJan1, 3000, kJan1 + 1000}, {2, 2, 0, kJan1 + 86400, 100, kJan1 + 86500}};
    s.key = 2;
    s.counter = 3599;
    s.errors = {3, 1, 2};
    s.sensors[0] = {{{3, 1, 3000}, {0, 2, 100}}, 7, -1};
    s.sensors[1] = {{{2, 2, 200}, {0, 0, 0}, {1, 2, 300}}, 1, 5};
    return s;
}

class ESealDialog : public DialogTest {
protected:
    void startSeal(const sim::SealOptions& seal)
    {
        beforeStart = [this, seal](sim::Server& server) { state = sim::installSealHandlers(server.device(), seal); };
        start();
    }

    // Seal request codes the device received (link checks left out).
    std::vector<unsigned> requests() const
    {
        std::vector<unsigned> codes;
        for (const std::string& line : server->record().linesStartingWith("frame kind=C ")) {
            unsigned code = 0, value = 0;
            if (std::sscanf(line.c_str(), "frame kind=C code=%u value=%u", &code, &value) == 2 && code != 2010)
                codes.push_back(code);
        }
        return codes;
    }

    std::shared_ptr<sim::SealState> state;
};

TEST_F(ESealDialog, TwoPagesLoadOnFirstShowAndReloadOnRefresh)
{
    startSeal(fixedSeal());
    ui::CDlgESeal dlg(s, 3, nullptr);
    QTabWidget* tabs = control<QTabWidget>(&dlg, 2004);
    EXPECT_EQ(tabs->tabText(0), "  Время   ");
    EXPECT_EQ(tabs->tabText(1), "  Журнал  ");
    EXPECT_TRUE(control<QCheckBox>(&dlg, 2051)->isChecked());
    EXPECT_TRUE(requests().empty());

    dlg.show();
    auto* list = control<QTreeWidget>(dlg.timePage(), 2001);
    ASSERT_TRUE(waitFor([&] { return list->topLevelItemCount() == 2; }));
    const std::vector<unsigned> timePage = {2310, 2311, 2305, 2304};
    EXPECT_EQ(requests(), timePage);
    EXPECT_EQ(list->topLevelItem(0)->text(3), "01/01/2024 00:00:00");
    EXPECT_EQ(control<QLineEdit>(dlg.timePage(), 1302)->text(), "2.15");
    EXPECT_EQ(control<QLineEdit>(dlg.timePage(), 2107)->text(), "3");
    EXPECT_EQ(control<QLineEdit>(dlg.timePage(), 1011)->text(), "3");

    // The journal loads its three sensors once; back and forth sends nothing more.
    tabs->setCurrentIndex(1);
    auto* sensor0 = control<QPlainTextEdit>(dlg.journalPage(), 1101);
    EXPECT_TRUE(sensor0->toPlainText().startsWith("ОТКРЫТО(  3)"));
    EXPECT_EQ(control<QLineEdit>(dlg.journalPage(), 1302)->text(), "5"); // sensor 1 size
    EXPECT_EQ(control<QLineEdit>(dlg.journalPage(), 2107)->text(), "1"); // sensor 1 index
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(requests().size(), timePage.size() + 3);

    // Each sensor's "Сохранить" writes its text as shown.
    const auto saved = dir / "case.txt";
    s.prompts.files = {saved.string()};
    click(dlg.journalPage(), 1005);
    EXPECT_EQ(readFile(saved), dlg.journalPage()->m_sensors[0].text);
    EXPECT_EQ(s.prompts.chooserFilters.back(), session::FileFilter::Text);

    // Unticking UTC reloads the selected page only (the journal), then the time page in zone 3.
    QTest::mouseClick(control<QCheckBox>(&dlg, 2051), Qt::LeftButton);
    EXPECT_FALSE(dlg.m_showUtc);
    EXPECT_EQ(requests().size(), timePage.size() + 6);
    tabs->setCurrentIndex(0);
    click(&dlg, 1005);
    EXPECT_EQ(requests().size(), 2 * timePage.size() + 6);
    EXPECT_EQ(list->topLevelItem(0)->text(3), "01/01/2024 03:00:00");
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(ESealDialog, TimePageButtons)
{
    startSeal(fixedSeal());
    ui::CDlgESeal dlg(s, 0, nullptr);
    dlg.show();
    QWidget* page = dlg.timePage();
    ASSERT_TRUE(waitFor([&] { return !control<QLineEdit>(page, 1009)->text().isEmpty(); }));
    const std::size_t loaded = requests().size();

    click(page, 1005); // read clock only
    EXPECT_EQ(requests().size(), loaded + 1);
    EXPECT_EQ(requests().back(), 2304u);

    // The restart asks first, with No preselected; No sends nothing.
    click(page, 1208);
    EXPECT_EQ(s.prompts.questions.back(), "Выполнить рестарт электронной пломбы?");
    EXPECT_EQ(s.prompts.questionDefaults.back(), false);
    EXPECT_EQ(requests().size(), loaded + 1);
    s.prompts.answers = {true};
    click(page, 1208);
    EXPECT_EQ(requests().back(), 2315u);

    click(page, 1006); // synchronise to the PC time
    click(page, 1207); // shift the time table
    server->stop();
    std::lock_guard<std::mutex> lock(state->mutex);
    EXPECT_EQ(state->restarts, 1u);
    EXPECT_EQ(state->shifts, 1u);
    ASSERT_EQ(state->syncTimes.size(), 1u);
    EXPECT_NEAR(double(state->syncTimes[0]), double(s.timing().now()), 2.0);
}

TEST_F(ESealDialog, SealThatDoesNotAnswerClosesTheDialog)
{
    sim::SealOptions seal = fixedSeal();
    seal.present = false;
    startSeal(seal);
    ui::CDlgESeal dlg(s, 3, nullptr);
    dlg.show();
    ASSERT_TRUE(waitFor([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(s.messageTexts(), std::vector<std::string>{"Нет ответа от электронной пломбы!"});
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

} // namespace
