#include "Page1.h"

#include "LinkRunner.h"
#include "app/DravoApp.h"
#include "link/DeviceSearch.h"
#include "link/HotplugWatcher.h"
#include "link/PortAccess.h"
#include "ui/DataExchange.h"
#include "ui/PageKeys.h"
#include "ui/PlainText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using DataExchange::DluX;
using DataExchange::DluY;

CPage1::CPage1(CDravoApp& app, CLinkRunner& link, QWidget* parent)
    : QWidget(parent), m_App(app), m_Link(link)
{
    const auto place = [this](QWidget* w, int x, int y, int cx, int cy) {
        w->setGeometry(DluX(this, x), DluY(this, y), DluX(this, cx), DluY(this, cy));
    };
    auto* caption = new QLabel(tr("Выбрать другой порт, к которому подключен прибор:"), this);
    place(caption, 10, 33, 277, 10);

    // Under its caption rather than beside it: Linux port paths (and those
    // of --ports) are far longer than COM names.
    m_cbPort = new QComboBox(this);
    m_cbPort->setObjectName(QStringLiteral("m_cbPort"));
    place(m_cbPort, 10, 45, 160, 14);
    caption->setBuddy(m_cbPort);

    m_stStatus = new QLabel(tr("Прибор не обнаружен."), this);
    m_stStatus->setObjectName(QStringLiteral("m_stStatus"));
    // Port names and program names come from outside: shown as they are.
    m_stStatus->setTextFormat(Qt::PlainText);
    m_stStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_stStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_stStatus->setIndent(DluX(this, 2));
    place(m_stStatus, 10, 9, 277, 13);

    m_btnRetry = new QPushButton(tr("Повторить поиск"), this);
    m_btnRetry->setObjectName(QStringLiteral("m_btnRetry"));
    m_btnRetry->setShortcut(QKeySequence(Qt::Key_F5));
    m_btnRetry->setToolTip(tr("Повторить поиск (F5)"));
    m_btnRetry->setAutoDefault(false);
    place(m_btnRetry, 177, 44, 110, 16);
    connect(m_btnRetry, &QPushButton::clicked, this, &CPage1::searchRequested);

    m_stReason = new QLabel(this);
    m_stReason->setObjectName(QStringLiteral("m_stReason"));
    m_stReason->setTextFormat(Qt::PlainText);
    m_stReason->setWordWrap(true);
    m_stReason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    place(m_stReason, 10, 63, 277, 18);
    m_ReasonArea = m_stReason->geometry();

    m_lstPorts = new QTreeWidget(this);
    m_lstPorts->setObjectName(QStringLiteral("m_lstPorts"));
    m_lstPorts->setRootIsDecorated(false);
    m_lstPorts->setFocusPolicy(Qt::NoFocus);
    m_lstPorts->setSelectionMode(QAbstractItemView::NoSelection);
    m_lstPorts->setHeaderLabels({tr("Порт"), tr("Состояние"), tr("Адаптер")});
    m_lstPorts->header()->setStretchLastSection(true);
    place(m_lstPorts, 10, 83, 277, 66);
    m_TableArea = m_lstPorts->geometry();

    m_BusyPoll = new QTimer(this);
    m_BusyPoll->setInterval(CHotplugWatcher::kPollMs);
    connect(m_BusyPoll, &QTimer::timeout, this, &CPage1::PollBusyPorts);

    connect(m_cbPort, &QComboBox::activated, this, &CPage1::OnSelEndOkPort);
    connect(m_lstPorts, &QTreeWidget::itemDoubleClicked, this, &CPage1::OnPortDoubleClicked);
}

void CPage1::OnInitDialog()
{
    UpdateData(false);
    SearchDevice();
}

bool CPage1::UpdateData(bool save)
{
    if (save) {
        m_SelPort = m_cbPort->currentText();
        m_StatusText = m_stStatus->text();
        return true;
    }
    const int i = m_cbPort->findText(m_SelPort, Qt::MatchFixedString);
    if (i >= 0)
        m_cbPort->setCurrentIndex(i);
    m_stStatus->setText(m_StatusText);
    return true;
}

void CPage1::SearchDevice(bool portRemoved)
{
    COperationState::Operation operation(m_Link.Ops());
    CLinkRequest request;
    request.kind = portRemoved ? CLinkRequest::Kind::CloseAndSearch : CLinkRequest::Kind::Search;
    request.portPatterns = m_App.m_PortPatterns;
    request.netPorts = m_App.m_NetPorts;
    const CLinkResult r = m_Link.Run(request);

    m_SelPort = r.search.chosen;
    m_StatusText = SearchStatusText(r.search, r.search.chosen);
    m_App.m_Connected = r.search.connected ? 1 : 0;
    if (r.search.connected) {
        m_App.m_DeviceVersion = r.search.deviceVersion;
        m_App.m_LoaderVersion = r.search.loaderVersion;
    }
    m_cbPort->clear();
    m_cbPort->addItems(r.search.OpenedPorts());
    m_cbPort->view()->setMinimumWidth(m_cbPort->view()->sizeHintForColumn(0) + DluX(this, 8));
    emit linkStateChanged();

    const int found = m_SelPort.isEmpty() ? -1 : m_cbPort->findText(m_SelPort, Qt::MatchExactly);
    m_cbPort->setCurrentIndex(found >= 0 ? found : (m_cbPort->count() > 0 ? 0 : -1));
    m_stStatus->setText(m_StatusText);
    m_stStatus->setToolTip(PlainToolTip(m_StatusText));
    ShowSearch(r.search);
}

void CPage1::ShowSearch(const SearchResult& search)
{
    m_LastSearch = search;
    ShowPortStates();
}

// The reason line is shown whole, however long a port's path and its hint
// (no permission: the dialout command): it takes the lines it needs, and the
// port table below gives them up, keeping room for a few rows.
void CPage1::PlaceReason()
{
    const int gap = m_TableArea.top() - m_ReasonArea.bottom();
    const int needed =
        m_stReason->text().isEmpty() ? 0 : m_stReason->heightForWidth(m_ReasonArea.width());
    const int most = m_TableArea.bottom() - m_ReasonArea.top() - gap - DluY(this, 30);
    const int height = qBound(m_ReasonArea.height(), needed, qMax(m_ReasonArea.height(), most));
    m_stReason->setGeometry(m_ReasonArea.x(), m_ReasonArea.y(), m_ReasonArea.width(), height);
    const int top = qMax(m_TableArea.top(), m_ReasonArea.y() + height + gap);
    m_lstPorts->setGeometry(m_TableArea.x(), top, m_TableArea.width(),
                            m_TableArea.bottom() - top + 1);
}

void CPage1::ShowPortStates()
{
    m_stReason->setText(SearchReasonText(m_LastSearch));
    m_stReason->setToolTip(PlainToolTip(m_stReason->text()));
    PlaceReason();
    m_lstPorts->clear();
    for (const PortProbe& p : m_LastSearch.ports) {
        QString adapter = p.adapter.description;
        if (!p.adapter.serialNumber.isEmpty())
            adapter += tr(" (№ %1)").arg(p.adapter.serialNumber);
        auto* item = new QTreeWidgetItem(m_lstPorts, {p.port, PortProbeText(p), adapter.trimmed()});
        QStringList tip{p.port, PortProbeText(p), PortStatusText::Hint(p.status), adapter,
                        p.adapter.byId};
        tip.removeAll(QString());
        for (int c = 0; c < 3; ++c)
            item->setToolTip(c, tip.join(QLatin1Char('\n')));
    }
    // Long --ports paths must leave the state readable; the tooltip has it all.
    m_lstPorts->resizeColumnToContents(0);
    m_lstPorts->setColumnWidth(0, qMin(m_lstPorts->columnWidth(0), m_lstPorts->width() / 3));
    m_lstPorts->resizeColumnToContents(1);
    if (isVisible() && !m_LastSearch.BusyPorts().isEmpty())
        m_BusyPoll->start();
    else
        m_BusyPoll->stop();
}

void CPage1::PollBusyPorts()
{
    // Not under a running operation: its search looks at the ports itself.
    if (m_Link.Busy())
        return;
    const QStringList busy = m_LastSearch.BusyPorts();
    if (busy.isEmpty()) {
        m_BusyPoll->stop();
        return;
    }
    for (const QString& port : busy) {
        if (PortLooksFree(port)) {
            // Looked at once: the search that follows says what it is now.
            for (PortProbe& p : m_LastSearch.ports)
                p.status.state =
                    p.status.state == PortState::Busy ? PortState::Unknown : p.status.state;
            m_BusyPoll->stop();
            emit searchRequested();
            return;
        }
    }
}

void CPage1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_LastSearch.BusyPorts().isEmpty())
        m_BusyPoll->start();
}

void CPage1::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_BusyPoll->stop();
}

void CPage1::OnSelEndOkPort()
{
    // The list cannot be used while an operation runs (the window is
    // disabled), but a test or a stray queued signal could get here.
    if (m_Link.Busy())
        return;
    COperationState::Operation operation(m_Link.Ops());
    UpdateData(true);
    CLinkRequest request;
    request.kind = CLinkRequest::Kind::SelectPort;
    request.port = m_SelPort;
    request.deviceVersion = m_App.m_DeviceVersion;
    request.loaderVersion = m_App.m_LoaderVersion;
    const CLinkResult r = m_Link.Run(request);
    // A port that can no longer be opened changes nothing, silently.
    if (!r.opened)
        return;
    m_App.m_DeviceVersion = r.deviceVersion;
    m_App.m_LoaderVersion = r.loaderVersion;
    m_App.m_Connected = r.connected ? 1 : 0;
    // The page follows the port now in use: its row, the reason line and
    // the result line say what was just seen on it.
    for (PortProbe& p : m_LastSearch.ports) {
        if (p.port != m_SelPort)
            continue;
        p.opened = true;
        p.answered = r.connected;
        p.status = PortStatus{};
        p.status.state = r.connected ? PortState::Answered : PortState::Silent;
        p.deviceVersion = r.connected ? r.deviceVersion : 0;
        p.loaderVersion = r.connected ? r.loaderVersion : 0;
    }
    m_LastSearch.connected = false;
    for (const PortProbe& p : std::as_const(m_LastSearch.ports))
        m_LastSearch.connected = m_LastSearch.connected || p.answered;
    m_LastSearch.chosen = r.connected ? m_SelPort : QString();
    m_StatusText = SearchStatusText(m_LastSearch, m_SelPort);
    m_stStatus->setText(m_StatusText);
    m_stStatus->setToolTip(PlainToolTip(m_StatusText));
    ShowPortStates();
    emit linkStateChanged();
}

void CPage1::OnPortDoubleClicked(QTreeWidgetItem* item)
{
    // A row of a port that could be opened is a choice like the list's.
    const int index = item ? m_cbPort->findText(item->text(0), Qt::MatchExactly) : -1;
    if (index < 0 || m_Link.Busy())
        return;
    m_cbPort->setCurrentIndex(index);
    OnSelEndOkPort();
}

void CPage1::keyPressEvent(QKeyEvent* event)
{
    if (!HandlePageKey(this, event))
        QWidget::keyPressEvent(event);
}
