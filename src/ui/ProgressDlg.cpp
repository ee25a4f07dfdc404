/*
 * Runs a waiting window through Begin, SetPos and End, called in that order. Begin creates the
 * window unless it is already up, SetPos moves the bar and the percentage label, and End hides the
 * window again and gives the owner back. The owner stays disabled in between, and m_OwnerDisabled
 * remembers whether that was done here. These calls dispatch waiting events themselves, so other
 * slots can run inside them.
 */
#include "ProgressDlg.h"

#include "DataExchange.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

using DataExchange::DluX;
using DataExchange::DluY;

CProgressDlg::CProgressDlg(QWidget* owner) : QDialog(nullptr), m_Owner(owner)
{
    // No Qt parent: a child window would be disabled along with its owner.
    setWindowTitle(tr("Подождите..."));
    m_Text = new QLabel(this);
    m_Text->setTextFormat(Qt::PlainText);
    m_Text->setObjectName(QStringLiteral("m_Text"));
    m_Text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_Text->setWordWrap(true);
    m_Text->setFixedHeight(DluY(this, 26));
    // The space sets this apart from the "0%" of ShowPercent, so a first position of zero still
    // emits percentShown.
    m_Percent = new QLabel(QStringLiteral("0 %"), this);
    m_Percent->setObjectName(QStringLiteral("m_Percent"));
    m_Percent->setAlignment(Qt::AlignCenter);
    m_Progress = new QProgressBar(this);
    m_Progress->setObjectName(QStringLiteral("m_Progress"));
    m_Progress->setTextVisible(false);
    m_Progress->setFixedHeight(DluY(this, 13));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DluX(this, 5), DluY(this, 5), DluX(this, 4), DluY(this, 5));
    layout->setSpacing(DluY(this, 3));
    layout->addWidget(m_Text);
    layout->addWidget(m_Percent);
    layout->addWidget(m_Progress);
    setFixedSize(DluX(this, 205), DluY(this, 66));
}

CProgressDlg::~CProgressDlg()
{
    // Gives the owner back even when End was never called.
    DestroyWindow();
}

bool CProgressDlg::CreateModeless(QWidget* parent)
{
    QWidget* owner = parent ? parent->window() : QApplication::activeWindow();
    // The active window can be this dialog itself, which must not disable itself.
    if (owner == this)
        owner = nullptr;
    m_pParentWnd = owner;
    if (owner && owner->isEnabled()) {
        owner->setEnabled(false);
        m_OwnerDisabled = true;
    }
    m_Progress->setRange(m_Lower, m_Upper);
    m_Progress->setValue(m_Lower);
    // Forces the native window into being; before that windowHandle() is null and no transient
    // parent could be set ahead of show().
    winId();
    if (owner && owner->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(owner->windowHandle());
    if (owner)
        move(owner->geometry().center() - rect().center());
    show();
    m_ShownFor.start();
    m_Created = true;
    return true;
}

void CProgressDlg::PumpMessages()
{
    QCoreApplication::processEvents();
}

void CProgressDlg::ShowPercent(int position)
{
    int percent = 0;
    // An empty range has no share to show.
    if (m_Upper != m_Lower) {
        // Widened to 64 bits because the differences and the product with 100 can exceed an int.
        // Position 10 in the range 0 to 40 gives 1000 / 40 = 25.
        percent = int((qint64(position) - m_Lower) * 100 / (qint64(m_Upper) - m_Lower));
        if (percent != 100)
            percent %= 100;
    }
    const QString text = QString::number(percent) + QLatin1Char('%');
    if (m_Percent->text() == text)
        return;
    m_Percent->setText(text);
    emit percentShown(text);
}

bool CProgressDlg::DestroyWindow()
{
    // The pointer turns null if the owner was destroyed in the meantime.
    if (m_OwnerDisabled && m_pParentWnd)
        m_pParentWnd->setEnabled(true);
    m_OwnerDisabled = false;
    const bool was = m_Created;
    m_Created = false;
    hide();
    return was;
}

void CProgressDlg::SetText(const QString& text)
{
    m_Text->setText(text);
}

void CProgressDlg::SetRange(int lower, int upper)
{
    m_Lower = lower;
    m_Upper = upper;
    m_Progress->setRange(lower, upper);
}

void CProgressDlg::SetPosition(int position)
{
    m_Progress->setValue(position);
}

QString CProgressDlg::PercentText() const
{
    return m_Percent->text();
}

QString CProgressDlg::Text() const
{
    return m_Text->text();
}

void CProgressDlg::Begin(const QString& text, int lower, int upper)
{
    if (!m_Created)
        CreateModeless(m_Owner);
    SetText(text);
    SetRange(lower, upper);
    PumpMessages();
}

void CProgressDlg::SetPos(int pos)
{
    PumpMessages();
    SetPosition(pos);
    ShowPercent(pos);
}

void CProgressDlg::End()
{
    // After 120 ms on screen 180 ms are left; a window that is not up gives 0 and skips the wait.
    // The sleep blocks this thread, so nothing is repainted during it.
    const qint64 left = m_Created ? kMinimumShownMs - m_ShownFor.elapsed() : 0;
    if (left > 0) {
        // The last position painted, then held as it is.
        PumpMessages();
        QThread::msleep(quint64(left));
    }
    DestroyWindow();
}

void CProgressDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
