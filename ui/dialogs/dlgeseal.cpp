/*
 * Builds the seal dialog around CBaseDlgESeal: two page widgets on tabs, each given this dialog as
 * context and cleared before use. The first page loads only after the first show has finished, and
 * later tab changes load the newly selected page. The refresh button and the UTC box reread the
 * current page's fields and refresh it. A failed load on first show or on a tab switch rejects the
 * dialog.
 */
#include "ui/dialogs/dlgeseal.h"

#include "ui/common/controlid.h"
#include "ui/dialogs/dlgesealsyslog.h"
#include "ui/dialogs/dlgesealtime.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

CDlgESeal::CDlgESeal(session::CMyBaseConnect& s, int zone, QWidget* parent)
    : QDialog(parent), seal::CBaseDlgESeal(&s, zone)
{
    setWindowTitle(QStringLiteral("Электронная пломба"));
    resize(1000, 640);
    m_tabs = withId(new QTabWidget, 2004);
    m_timePage = new CDlgESealTime;
    m_journalPage = new CDlgESealSyslog;
    // The casts give the initializer list a single element type, since the two page classes
    // differ.
    for (seal::CBaseDlgItemSeal* p : {static_cast<seal::CBaseDlgItemSeal*>(m_timePage),
                                      static_cast<seal::CBaseDlgItemSeal*>(m_journalPage)}) {
        p->setContext(this);
        p->clear();
    }
    m_tabs->addTab(m_timePage, QString::fromUtf8(m_timePage->tabTitle()));
    m_tabs->addTab(m_journalPage, QString::fromUtf8(m_journalPage->tabTitle()));
    // Connected after the tabs exist: inserting the first one selects it, which must not load.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CDlgESeal::selectPage);

    auto* refresh = withId(new QPushButton(QStringLiteral("Обновить")), 1005);
    auto* close = withId(new QPushButton(QStringLiteral("Закрыть")), 1);
    close->setDefault(true);
    m_utc = withId(new QCheckBox(QStringLiteral("Отображать время по UTC")), 2051);
    // m_showUtc comes from the base class and sets the box's starting state.
    m_utc->setChecked(m_showUtc);
    connect(refresh, &QPushButton::clicked, this, &CDlgESeal::refreshCurrent);
    connect(m_utc, &QCheckBox::clicked, this, &CDlgESeal::refreshCurrent);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_utc);
    buttons->addStretch();
    buttons->addWidget(refresh);
    buttons->addWidget(close);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_tabs, 1);
    top->addLayout(buttons);
}

// Maps a tab index to a page in the order addTab was called. Any other index, including -1 for no
// current tab, gives null.
seal::CBaseDlgItemSeal* CDlgESeal::page(int index) const
{
    if (index == 0)
        return m_timePage;
    if (index == 1)
        return m_journalPage;
    return nullptr;
}

void CDlgESeal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show schedules a load; hiding and showing again does not.
    if (m_firstShow) {
        m_firstShow = false;
        // After the show event: a close from inside it would be undone by the show.
        QTimer::singleShot(0, this, &CDlgESeal::showFirstPage);
    }
}

void CDlgESeal::showFirstPage()
{
    if (!page(0)->show())
        reject();
}

void CDlgESeal::selectPage(int index)
{
    seal::CBaseDlgItemSeal* p = page(index);
    if (p && !p->show())
        reject();
}

void CDlgESeal::refreshCurrent()
{
    // m_showUtc is updated before the page rereads its fields and refreshes.
    m_showUtc = m_utc->isChecked();
    if (seal::CBaseDlgItemSeal* p = page(m_tabs->currentIndex())) {
        p->readFields();
        p->refresh();
    }
}

} // namespace ui
