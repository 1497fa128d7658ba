#pragma once
// "Электронная пломба": the seal's time page and journal page on a tab control. Each page
// loads from the seal the first time it is shown; "Обновить" and the UTC check box reload
// the selected page. The dialog closes itself when the first load fails.
#include "seal/basedlgeseal.h"

#include <QDialog>

namespace seal { class CBaseDlgItemSeal; }

class QCheckBox;
class QTabWidget;

namespace ui {

class CDlgESealTime;
class CDlgESealSyslog;

class CDlgESeal : public QDialog, public seal::CBaseDlgESeal {
    Q_OBJECT
public:
    CDlgESeal(session::CMyBaseConnect& s, int zone, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    CDlgESealTime* timePage() const { return m_timePage; }
    CDlgESealSyslog* journalPage() const { return m_journalPage; }

public slots:
    // "Обновить" and a click on the UTC box.
    void refreshCurrent();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showFirstPage();
    void selectPage(int index);
    seal::CBaseDlgItemSeal* page(int index) const;

    QTabWidget* m_tabs;
    QCheckBox* m_utc;
    CDlgESealTime* m_timePage;
    CDlgESealSyslog* m_journalPage;
    bool m_firstShow = true;
};

} // namespace ui
