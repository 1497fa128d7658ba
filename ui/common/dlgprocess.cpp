/*
 * Builds the modeless progress window and draws CBaseDlgProcess's state into it. pump() copies the
 * texts and percentage into the labels and bar, then runs pending events so that clicks arrive. It
 * also reports each new bar update through progressShown. While an operation is active, Cancel,
 * Escape and the close button call pressCancel; Enter only stops the loop that asks.
 */
#include "ui/common/dlgprocess.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/controlid.h"

namespace ui {

namespace {

QLabel* centredLine(QWidget* parent, int id)
{
    auto* label = withId(new QLabel(parent), id);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

CDlgProcess::CDlgProcess(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Передача данных"));
    setModal(false);
    m_titleLine = centredLine(this, 1011);
    QFont bold = m_titleLine->font();
    bold.setBold(true);
    m_titleLine->setFont(bold);
    m_statusLine = centredLine(this, 1010);
    m_bar = withId(new QProgressBar(this), 1007);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_progressLine = centredLine(this, 1012);
    m_cancel = withId(new QPushButton(QStringLiteral("Cancel"), this), 2);
    // Not auto-default, so Enter is not taken as a click on Cancel.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, [this] { pressCancel(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLine);
    layout->addWidget(m_statusLine);
    layout->addWidget(m_bar);
    layout->addWidget(m_progressLine);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(460);

    // Parents the box to this window only while it is visible, so a box shown after closeDisplay
    // sits over the owner.
    errorBox = [this](const std::string& text) {
        QMessageBox box(QMessageBox::Critical, windowTitle(), QString::fromStdString(text), QMessageBox::Ok,
                        isVisible() ? static_cast<QWidget*>(this) : parentWidget());
        box.exec();
    };
}

void CDlgProcess::openWindow()
{
    adjustSize();
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->geometry();
        move(frame.center() - rect().center());
    }
    show();
    raise();
    // Repaints at once, because the operation may not reach the event loop before its first pump.
    repaint();
}

void CDlgProcess::closeWindow()
{
    hide();
}

bool CDlgProcess::pump()
{
    const QString title = QString::fromStdString(this->title());
    // Each widget is set only when its value changed, so repeated pumps cause no needless
    // repaints.
    if (m_titleLine->text() != title)
        m_titleLine->setText(title);
    const QString status = QString::fromStdString(this->status());
    if (m_statusLine->text() != status)
        m_statusLine->setText(status);
    const QString line = QString::fromStdString(progressText());
    if (m_progressLine->text() != line)
        m_progressLine->setText(line);
    const int value = static_cast<int>(percent());
    if (m_bar->value() != value)
        m_bar->setValue(value);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Emits once per pump that finds new updates, with the value now shown: counter 3 against
    // shown 1 gives one signal and records 3. Nothing is emitted while inactive.
    if (progressUpdates() != m_shownUpdates && active()) {
        m_shownUpdates = progressUpdates();
        emit progressShown(value);
    }
    return m_continue;
}

void CDlgProcess::showError(const std::string& text)
{
    errorBox(text);
}

// Escape and the window's close button act as "Cancel": the operation ends
// itself, and its end closes this window.
void CDlgProcess::reject()
{
    if (active())
        pressCancel();
    else
        QDialog::reject();
}

void CDlgProcess::accept()
{
    // Marks no cancel, and the window stays open.
    pressStop();
}

void CDlgProcess::closeEvent(QCloseEvent* event)
{
    // The window stays until the operation, having seen the cancel, closes it.
    if (active()) {
        pressCancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace ui
