#include "ProvisionRun.h"

#include "CliContext.h"
#include "ProvisionReport.h"
#include "ProvisionSummary.h"

#include "link/DeviceSearch.h"
#include "link/FileBudget.h"
#include "link/HotplugWatcher.h"
#include "link/Port.h"
#include "link/PortAccess.h"
#include "link/PortList.h"
#include "link/PortUrl.h"
#include "link/SafeWrite.h"
#include "link/StopSignals.h"
#include "link/platform/PortNodes.h"
#include "record/RecordPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <set>
#include <utility>

namespace {

// Tells the run about one worker's progress, from the worker's thread.
class CQueuedProgress final : public IProvisionProgress
{
public:
    CQueuedProgress(QObject* receiver, std::function<void(ProvisionPhase, int, int)> apply)
        : m_Receiver(receiver), m_Apply(std::move(apply))
    {
    }
    void Progress(ProvisionPhase phase, int done, int total) override
    {
        QMetaObject::invokeMethod(
            m_Receiver, [apply = m_Apply, phase, done, total] { apply(phase, done, total); },
            Qt::QueuedConnection);
    }

private:
    QObject* m_Receiver;
    std::function<void(ProvisionPhase, int, int)> m_Apply;
};

} // namespace

CProvisionRun::CProvisionRun(CliContext& ctx, ProvisionOptions options)
    : m_Ctx(ctx), m_Options(std::move(options)), m_EventStream(ctx.json ? ctx.err : ctx.out),
      m_Display(m_EventStream, ctx.json ? stderr : stdout)
{
}

CProvisionRun::~CProvisionRun()
{
    for (const Running& r : std::as_const(m_Running)) {
        r.thread->wait();
        delete r.thread;
    }
}

bool CProvisionRun::NodeOf(const QString& path, PortNode& node)
{
    const std::optional<::PortNode> found = ::NodeOf(path);
    if (!found || !found->character)
        return false;
    node = {found->linkDevice, found->linkInode, found->nodeDevice, found->nodeInode,
            found->device};
    return true;
}

void CProvisionRun::InstallInterruptHandler()
{
    // Ctrl-C, SIGTERM and SIGHUP come here: the units that have
    // not begun their write stop at their next request, the ones being
    // written are waited for. A second Ctrl-C ends the program at once.
    StopSignals::NotifyOnly(this, [this] { OnInterrupt(); });
}

void CProvisionRun::Start()
{
    InstallInterruptHandler();
    // Each unit holds descriptors of its own while it works; the run never
    // begins more than the limit of open files leaves room for.
    const int budget = FileBudget::PortsAtOnce();
    m_Jobs = m_Options.jobs > 0 ? qMin(m_Options.jobs, budget) : budget;
    if (m_Options.jobs > budget)
        m_Display.Message(QCoreApplication::translate(
                              "CProvisionRun",
                              "--jobs %1: предел открытых файлов позволяет работать одновременно "
                              "не больше чем с %2 приборами.")
                              .arg(m_Options.jobs)
                              .arg(budget));
    if (m_Options.watch) {
        m_Watcher = new CHotplugWatcher(m_Ctx.portPatterns, this);
        connect(m_Watcher, &CHotplugWatcher::deviceArrived, this, &CProvisionRun::Look);
        connect(m_Watcher, &CHotplugWatcher::deviceRemoved, this, &CProvisionRun::Look);
        m_Display.Message(QCoreApplication::translate("CProvisionRun",
                                                      "Ожидание приборов. Ctrl-C: итог и выход."));
        // A busy port is looked at again every poll, as the window does, and
        // so are the network ports, which bring no device events.
        m_BusyPoll = new QTimer(this);
        m_BusyPoll->setInterval(CHotplugWatcher::kPollMs);
        connect(m_BusyPoll, &QTimer::timeout, this, &CProvisionRun::Poll);
        m_BusyPoll->start();
    }
    Look();
    if (!m_Options.watch && m_Running.isEmpty() && m_Waiting.isEmpty())
        Finish();
}

// One search of the ports that are neither being worked on nor done. A port
// whose unit was done comes back into the search only once its node has
// changed or gone: the unit was unplugged. Another name of a device that is
// being worked on, or whose unit was done, is the same unit. A network port
// has no node: it is listed while its URL is, and its unit stays done while
// the port answers; a port that fails to answer once had its unit taken off
// the line, and the next unit that answers there is a new one.
void CProvisionRun::LookAt(bool networkOnly)
{
    if (m_Stopping || m_Finished)
        return;
    const QStringList ports = GetPortList(m_Ctx.portPatterns);
    QHash<QString, PortNode> present;
    for (const QString& p : ports) {
        PortNode node;
        if (IsPortUrl(p))
            present.insert(p, PortNode{});
        else if (NodeOf(p, node))
            present.insert(p, node);
    }
    for (auto it = m_Skipped.begin(); it != m_Skipped.end();) {
        if (!present.contains(it.key()))
            it = m_Skipped.erase(it);
        else
            ++it;
    }
    for (auto it = m_Done.begin(); it != m_Done.end();) {
        if (!present.contains(it.key()) || present.value(it.key()) != it.value())
            it = m_Done.erase(it);
        else
            ++it;
    }
    // A unit that went while it waited is no longer there to work on.
    QSet<QString> waiting;
    for (auto it = m_Waiting.begin(); it != m_Waiting.end();) {
        if (!present.contains(it->probe.port) || present.value(it->probe.port) != it->node) {
            m_Display.Forget(it->probe.port);
            it = m_Waiting.erase(it);
        } else {
            waiting.insert(it->probe.port);
            ++it;
        }
    }
    // The device nodes taken: by a worker, or by a unit done and still there.
    std::set<PortNode::Target> taken;
    for (auto it = m_Running.cbegin(); it != m_Running.cend(); ++it)
        if (!IsPortUrl(it.key()))
            taken.insert(it.value().node.Device());
    for (auto it = m_Done.cbegin(); it != m_Done.cend(); ++it)
        if (!IsPortUrl(it.key()))
            taken.insert(it.value().Device());
    for (const Waiting& w : std::as_const(m_Waiting))
        if (!IsPortUrl(w.probe.port))
            taken.insert(w.node.Device());
    QStringList candidates;
    for (const QString& p : ports) {
        if (!present.contains(p) || m_Running.contains(p) || waiting.contains(p) ||
            candidates.contains(p))
            continue;
        // A network port is asked every time, done or not: whether its unit
        // is still there is what the search tells.
        if (IsPortUrl(p)) {
            candidates << p;
            continue;
        }
        if (networkOnly || m_Done.contains(p))
            continue;
        const PortNode::Target device = present.value(p).Device();
        if (taken.count(device))
            continue;
        taken.insert(device);
        candidates << p;
    }
    if (candidates.isEmpty())
        return;
    CPort probePort;
    // The search's ports hold descriptors too: no more at once than the
    // units that could still begin.
    const SearchResult found =
        SearchDevice(candidates, probePort, nullptr, qMax(1, m_Jobs - int(m_Running.size())));
    // The search leaves a port open: the worker must be able to take it.
    probePort.Close();
    for (const PortProbe& probe : found.ports) {
        if (m_Done.contains(probe.port)) {
            // A network unit done in this run: left alone while it answers.
            if (!probe.answered)
                m_Done.remove(probe.port);
            continue;
        }
        if (probe.answered)
            Take(probe, present.value(probe.port));
        else
            NoteSkipped(probe);
    }
}

// Busy, no permission, an open that failed: said once, since a converter may
// be there that this run cannot reach. A port that is just silent (an adapter
// with nothing on it) is not worth a line while the run goes on; the summary
// and the report name it.
void CProvisionRun::NoteSkipped(const PortProbe& probe)
{
    const PortState state = probe.status.state;
    // A server's port that cannot be reached may also have a converter behind it.
    const bool network = state == PortState::Unresolved || state == PortState::Refused ||
                         state == PortState::Unreachable || state == PortState::LineRefused ||
                         state == PortState::Closed;
    if (state != PortState::Busy && state != PortState::NoPermission &&
        state != PortState::Failed && !network) {
        m_Skipped.remove(probe.port);
        if (probe.opened)
            m_Silent.insert(probe.port, probe);
        else
            m_Silent.remove(probe.port);
        return;
    }
    m_Silent.remove(probe.port);
    const auto it = m_Skipped.constFind(probe.port);
    const bool same = it != m_Skipped.constEnd() && PortProbeText(*it) == PortProbeText(probe);
    m_Skipped.insert(probe.port, probe);
    if (same)
        return;
    QString text =
        PortProbeText(probe) + QCoreApplication::translate("CProvisionRun", ": не записывается");
    const QString hint = PortStatusText::Hint(probe.status);
    if (!hint.isEmpty())
        text += QStringLiteral(". ") + OneLine(hint);
    m_Display.Note(probe.port, text);
}

void CProvisionRun::Poll()
{
    for (const PortProbe& p : std::as_const(m_Skipped)) {
        if (p.status.state == PortState::Busy && !IsPortUrl(p.port) && PortLooksFree(p.port)) {
            Look();
            return;
        }
    }
    for (const QString& pattern : std::as_const(m_Ctx.portPatterns)) {
        if (IsPortUrl(pattern)) {
            LookAt(true);
            return;
        }
    }
}

void CProvisionRun::Take(const PortProbe& probe, const PortNode& node)
{
    m_Skipped.remove(probe.port);
    m_Silent.remove(probe.port);
    if (m_Running.size() < m_Jobs && m_Waiting.isEmpty()) {
        StartWorker(probe, node, true);
        return;
    }
    m_Waiting.append(Waiting{probe, node});
    m_Display.Waiting(probe.port);
}

void CProvisionRun::StartWaiting()
{
    while (!m_Stopping && m_Running.size() < m_Jobs && !m_Waiting.isEmpty()) {
        const Waiting next = m_Waiting.takeFirst();
        StartWorker(next.probe, next.node, false);
    }
}

void CProvisionRun::StartWorker(const PortProbe& probe, const PortNode& node, bool fresh)
{
    const QString& port = probe.port;
    m_Skipped.remove(port);
    ProvisionJob job;
    job.port = port;
    job.adapter = ProvisionSummary::AdapterName(probe);
    job.golden = m_Options.golden;
    job.sensors = &m_Ctx.sensors;
    job.store = m_Ctx.store.get();
    job.verify = m_Options.verify;
    job.lookForHolders = !fresh;
    QThread* thread = QThread::create([this, job] {
        CQueuedProgress progress(
            this, [this, port = job.port](ProvisionPhase phase, int done, int total) {
                OnProgress(port, phase, done, total);
            });
        ProvisionRecord record = ProvisionUnit(job, &progress);
        // The record goes to the store from this thread, beside the other
        // units'; a warning not said yet for the unit is added to its message.
        if (job.store) {
            if (const CResult kept = job.store->AppendRecord(ProvisionReport::StoreRecord(record));
                !kept && !record.message.contains(OneLine(kept.Message())))
                record.message += (record.message.isEmpty() ? QString() : QStringLiteral(" ")) +
                                  OneLine(kept.Message());
        }
        QMetaObject::invokeMethod(
            this, [this, record] { OnFinished(record); }, Qt::QueuedConnection);
    });
    m_Running.insert(port, Running{thread, node});
    m_Display.Progress(port, ProvisionPhase::Connecting, 0, 1);
    thread->start();
}

void CProvisionRun::OnProgress(const QString& port, ProvisionPhase phase, int done, int total)
{
    if (m_Running.contains(port))
        m_Display.Progress(port, phase, done, total);
}

void CProvisionRun::OnFinished(ProvisionRecord record)
{
    FileRecord(record);
    const Running running = m_Running.take(record.port);
    if (running.thread) {
        running.thread->wait();
        delete running.thread;
    }
    m_Done.insert(record.port, running.node);
    m_Records.append(record);
    m_Display.Finished(record);
    StartWaiting();
    if (m_Options.watch) {
        m_Display.Bell();
        // What waited for this unit (another name of it, a port that came
        // while it ran) is looked at now, not at the next device event.
        QTimer::singleShot(0, this, &CProvisionRun::Look);
    }
    if (!m_Options.report.isEmpty()) {
        if (const CResult appended = ProvisionReport::Append(m_Options.report, record); !appended) {
            m_ReportFailed = true;
            m_Display.Message(appended.Message());
        }
    }
    if (m_Running.isEmpty() && m_Waiting.isEmpty() && (!m_Options.watch || m_Stopping))
        Finish();
}

void CProvisionRun::FileRecord(ProvisionRecord& record)
{
    if (m_Options.records.isEmpty() || !record.proved)
        return;
    RecordContent content;
    content.image = *record.proved;
    content.sensors = m_Ctx.sensors;
    content.origin = RecordContent::Origin::Proved;
    content.versionsKnown = record.versionsKnown;
    content.deviceVersion = record.deviceVersion;
    content.loaderVersion = record.loaderVersion;
    content.port = record.port;
    content.StampHere();
    content.time = record.utc.toLocalTime();
    const QString path =
        QDir(m_Options.records).filePath(RecordText::FileName(record.unit, record.utc));
    if (const CResult written = RecordPage::WritePdf(path, content); !written) {
        record.message += (record.message.isEmpty() ? QString() : QStringLiteral(" ")) +
                          OneLine(written.Message());
        return;
    }
    record.recordFile = path;
}

void CProvisionRun::OnInterrupt()
{
    if (m_Finished)
        return;
    if (m_Stopping)
        return;
    m_Stopping = true;
    delete m_Watcher;
    m_Watcher = nullptr;
    delete m_BusyPoll;
    m_BusyPoll = nullptr;
    // The units still waiting have not begun: they end here, nothing written.
    for (const Waiting& w : std::exchange(m_Waiting, {})) {
        ProvisionRecord r;
        r.port = w.probe.port;
        r.adapter = ProvisionSummary::AdapterName(w.probe);
        r.result = ProvisionResult::Interrupted;
        r.message = SafeWrite::InterruptedText();
        r.utc = QDateTime::currentDateTimeUtc();
        OnFinished(r);
    }
    if (m_Running.isEmpty()) {
        Finish();
        return;
    }
    // A converter left half written would be worse than waiting a few
    // seconds; the units not yet being written stop at their next request.
    m_Display.Message(QCoreApplication::translate(
                          "CProvisionRun",
                          "Прерывание: приборы, запись в которые не начата, не записываются; "
                          "запись начатая доводится до конца (приборов в работе: %1). Ещё раз "
                          "Ctrl-C: прервать сразу.")
                          .arg(m_Running.size()));
}

int CProvisionRun::ExitStatus(const QList<ProvisionRecord>& records)
{
    if (records.isEmpty())
        return ExitDevice;
    bool checks = false;
    for (const ProvisionRecord& r : records) {
        if (r.result == ProvisionResult::CheckFailed)
            checks = true;
        else if (r.result != ProvisionResult::Ok && r.result != ProvisionResult::Unverified)
            return ExitDevice;
    }
    return checks ? ExitCheck : ExitOk;
}

void CProvisionRun::Finish()
{
    if (m_Finished)
        return;
    m_Finished = true;
    ProvisionSummary::Ports unreached{m_Skipped, m_Silent};
    if (!m_Options.report.isEmpty() &&
        !ProvisionSummary::ReportUnreached(m_Options.report, unreached, m_Display))
        m_ReportFailed = true;
    int status = ExitStatus(m_Records);
    // A record that could not be kept is a failure of the run, not of a unit.
    if (m_ReportFailed && status == ExitOk)
        status = ExitDevice;
    ProvisionSummary::Print(m_Ctx, m_Display, m_Records, unreached, status);
    m_EventStream.flush();
    m_Status = status;
    QCoreApplication::exit(status);
}
