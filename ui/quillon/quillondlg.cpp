/*
 * Adds the buttons that write firmware, disk images and factory settings to the panel, together
 * with a coprocessor selector, its log button, and a one-shot timer that starts the batch a second
 * after start-up. EnableControls fills, clears and locks the selector from the session's
 * connection state, coprocessor count and model number. OnTimer waits for any running operation
 * before calling RunBatch. The write handlers pass the whole panel to the ops functions as their
 * session.
 */
#include "ui/quillon/quillondlg.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ops/firmwarewrite.h"
#include "ops/imagekind.h"
#include "ops/systemlog.h"
#include "ui/common/controlid.h"

namespace ui {

CQuillonDlg::CQuillonDlg(QWidget* parent) : CGuiRavel(parent)
{
    m_programmingLayout->addWidget(
        addButton(QStringLiteral("Прошить программатор"), 1213, [this] { onWriteProgrammer(); }));
    m_programmingLayout->addWidget(addButton(QStringLiteral("Прошить программу"), 1210,
                                             [this] { onWriteMainProgram(); }));
    m_programmingLayout->addWidget(addButton(QStringLiteral("Прошить сопроцессор"), 1208,
                                             [this] { onWriteCoprocessor(); }));
    m_programmingLayout->addWidget(addButton(QStringLiteral("Прошить образ диска"), 1209,
                                             [this] { onWriteDiskImage(); }));
    m_factoryLayout->addWidget(addButton(QStringLiteral("Прочитать\nзаводские настройки"), 1204,
                                         [this] { onReadConfiguration(); }));
    m_factoryLayout->addWidget(
        addButton(QStringLiteral("Записать заводские настройки"), 1215,
                  [this] { onWriteFactoryConfiguration(); }));

    // The coprocessor selector and its log button sit under the main log button.
    m_coprocessorList = withId(new QComboBox(this), 1016);
    m_coprocessorLog = makeButton(QStringLiteral("Системный лог сопроцессора"), 1214);
    // The click runs onCoprocessorLog only when no operation is running, so the log is never read
    // during another operation.
    connect(m_coprocessorLog, &QPushButton::clicked, this, [this] { guarded([this] { onCoprocessorLog(); }); });
    m_serviceLayout->insertWidget(2, m_coprocessorList);
    m_serviceLayout->insertWidget(3, m_coprocessorLog);

    m_batchTimer = new QTimer(this);
    m_batchTimer->setObjectName(QStringLiteral("timer1"));
    m_batchTimer->setSingleShot(true);
    // It is single shot because OnTimer restarts it itself whenever it has to wait another second.
    m_batchTimer->setInterval(1000);
    connect(m_batchTimer, &QTimer::timeout, this, [this] { OnTimer(); });
}

void CQuillonDlg::OnInitDialog(const std::vector<std::string>& args, const std::string& folder)
{
    CGuiRavel::OnInitDialog(args, folder);
    // The batch timer starts only when LoadStartup succeeded and the loaded batch asked for batch
    // mode.
    m_startupLoaded = LoadStartup(folder, args);
    EnableControls(true);
    OnRefresh();
    if (m_startupLoaded && m_batch.batchMode)
        m_batchTimer->start();
}

void CQuillonDlg::OnTimer()
{
    m_batchTimer->stop();
    // An operation the user started in that second runs its events through
    // here; the batch waits for it rather than running inside it.
    if (operationRunning()) {
        m_batchTimer->start();
        return;
    }
    RunBatch();
}

void CQuillonDlg::EnableControls(bool idle)
{
    CGuiRavel::EnableControls(idle);
    idle = m_idle;   // the panel stays locked while an operation runs
    // Known models have no coprocessor list.
    const bool listed = m_connected && m_coprocessors != 0 && m_modelNumber.empty();
    const int count = static_cast<int>(m_coprocessors);
    if (!listed) {
        m_coprocessorList->clear();
    } else if (idle && m_coprocessorList->count() != count) {
        m_coprocessorList->clear();
        // Each entry holds its 1-based number as item data, which onCoprocessorLog turns into a
        // selector.
        for (int i = 1; i <= count; ++i)
            m_coprocessorList->addItem(QStringLiteral("Сопроцессор %1").arg(i), i);
        m_coprocessorList->setCurrentIndex(0);
    }
    m_coprocessorList->setEnabled(idle && listed);
    m_coprocessorLog->setEnabled(idle && listed);
}

// With ten coprocessors, entries 1..8 give selectors 3..10 and entries 9 and 10 give 1 and 2. With
// any other count the entry number is the selector.
std::uint32_t CQuillonDlg::coprocessorSelector(int entry) const
{
    // A device with ten coprocessors numbers them from its third.
    if (m_coprocessors == 10)
        return static_cast<std::uint32_t>(entry <= 8 ? entry + 2 : entry - 8);
    return static_cast<std::uint32_t>(entry);
}

void CQuillonDlg::onWriteMainProgram()
{
    // If no main firmware path is obtained, the handler returns before BeginOperation, so the
    // panel is never locked.
    if (!ops::ensurePath(*this, ops::kMain, session::FileFilter::Firmware))
        return;
    BeginOperation();
    // Calibration is locked inside the operation, before the write starts.
    ops::lockCalibration(*this);
    const bool ok = ops::writeMainProgram(*this);
    EndOperation(ok, false);
}

void CQuillonDlg::onWriteProgrammer()
{
    BeginOperation();
    bool ok = ops::writeProgrammer(*this);
    // The coprocessor programmer is written only after the programmer write succeeded, and only
    // when its path is set.
    if (ok && !GetPath(ops::kWriterCoproc).empty())
        ok = ops::writeCoprocessorProgrammer(*this);
    EndOperation(ok, true);
}

void CQuillonDlg::onWriteCoprocessor()
{
    ops::writeCoprocessorProgram(*this);
}

void CQuillonDlg::onWriteDiskImage()
{
    ops::writeDiskImage(*this);
}

void CQuillonDlg::onWriteFactoryConfiguration()
{
    ops::writeFactoryConfiguration(*this);
}

void CQuillonDlg::onReadConfiguration()
{
    ops::readConfigurationBack(*this);
}

void CQuillonDlg::onCoprocessorLog()
{
    const int index = m_coprocessorList->currentIndex();
    // currentIndex is -1 when the list is empty, which it is whenever the list is not shown.
    if (index < 0)
        return;
    const std::uint32_t selector = coprocessorSelector(m_coprocessorList->itemData(index).toInt());
    const ops::LogRead log = ops::readLog(*this, selector, true);
    // A failed read or an empty log shows nothing; otherwise the entry text becomes the viewer's
    // title.
    if (log.ok && !log.empty)
        showSystemLog(m_coprocessorList->itemText(index).toStdString(), log.text);
}

} // namespace ui
