#include "LinkWorker.h"

#include "DeviceOps.h"
#include "Port.h"
#include "PortList.h"
#include "model/ProgressSink.h"
#include "model/Store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

// The longest the window's exit waits for the link thread once no operation
// runs any more, and, should one still run, for it: longer than a write and
// its read-back over the slowest line, so that a write is never cut.
constexpr int kShutdownWaitMs = 5000;
constexpr int kLongestOperationMs = 60000;

// Passes progress from the link thread to the worker's own thread.
class CRelayProgress final : public CProgressSink
{
public:
    explicit CRelayProgress(CLinkWorker* worker) : m_Worker(worker) {}
    void Begin(const QString& text, int lower, int upper) override
    {
        QMetaObject::invokeMethod(
            m_Worker,
            [w = m_Worker, text, lower, upper] { emit w->progressBegin(text, lower, upper); },
            Qt::QueuedConnection);
    }
    void SetPos(int pos) override
    {
        QMetaObject::invokeMethod(
            m_Worker, [w = m_Worker, pos] { emit w->progressPos(pos); }, Qt::QueuedConnection);
    }
    // The end of the whole operation is its result.
    void End() override {}

private:
    CLinkWorker* m_Worker;
};

} // namespace

CLinkWorker::CLinkWorker(QObject* parent) : QObject(parent), m_Port(std::make_unique<CPort>())
{
    static const int registered = qRegisterMetaType<CLinkResult>();
    Q_UNUSED(registered);
    m_Thread = new QThread;
    m_Thread->setObjectName(QStringLiteral("link"));
    m_Agent = new QObject;
    m_Agent->moveToThread(m_Thread);
    m_Thread->start();
}

CLinkWorker::~CLinkWorker()
{
    Shutdown();
}

bool CLinkWorker::Start(const CLinkRequest& request)
{
    if (m_Busy || !m_Thread)
        return false;
    m_Busy = true;
    QMetaObject::invokeMethod(
        m_Agent,
        [this, request] {
            CRelayProgress progress(this);
            const CLinkResult result = Run(*m_Port, request, &progress);
            QMetaObject::invokeMethod(
                this,
                [this, result, portName = m_Port->PortName()] {
                    m_Busy = false;
                    m_PortName = portName;
                    emit finished(result);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void CLinkWorker::Shutdown()
{
    if (!m_Thread)
        return;
    // Queued behind a running operation, so that it ends first; the port
    // belongs to the link thread and is closed there.
    QThread* mainThread = thread();
    QMetaObject::invokeMethod(
        m_Agent,
        [port = m_Port.get(), agent = m_Agent, mainThread] {
            port->Close();
            agent->moveToThread(mainThread);
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // Every wait on the line is bounded, so this ends within one operation's
    // time. Should a driver still hang, the program ends without the thread
    // rather than never: it is left running to the end of the process (a
    // running QThread is never destroyed), with the port it holds.
    const int limit = m_Busy ? kLongestOperationMs : kShutdownWaitMs;
    if (!m_Thread->wait(QDeadlineTimer(limit))) {
        qWarning("link thread did not end within %d ms; left behind", limit);
        (void)m_Port.release();
        m_Agent = nullptr;
        m_Thread = nullptr;
        m_Busy = false;
        return;
    }
    delete m_Agent;
    m_Agent = nullptr;
    delete m_Thread;
    m_Thread = nullptr;
    m_Busy = false;
    m_PortName.clear();
}

QStringList CLinkWorker::PortsOf(const CLinkRequest& request)
{
    return MergeSamePorts(GetPortList(request.portPatterns) + request.netPorts);
}

CLinkResult CLinkWorker::Run(IPort& port, const CLinkRequest& request, CProgressSink* progress)
{
    using Kind = CLinkRequest::Kind;
    CLinkResult r;
    r.kind = request.kind;
    r.deviceVersion = request.deviceVersion;
    r.loaderVersion = request.loaderVersion;

    switch (request.kind) {
    case Kind::CloseAndSearch:
        port.Close();
        [[fallthrough]];
    case Kind::Search:
        r.search = SearchDevice(PortsOf(request), port, progress);
        r.ok = r.search.connected;
        if (r.search.connected) {
            r.versionsRead = true;
            r.deviceVersion = r.search.deviceVersion;
            r.loaderVersion = r.search.loaderVersion;
        }
        break;
    case Kind::SelectPort:
        r.opened = SelectPort(port, request.port, r.deviceVersion, r.loaderVersion, r.connected);
        r.ok = r.opened && r.connected;
        r.versionsRead = r.ok;
        break;
    case Kind::OpenAndRead: {
        CConverterSession session(port, request.store.get());
        r.ok = session.Read(request.port, progress).Ok();
        r.read = session.Converter();
        r.readFailure = session.Failure();
        r.versionsRead = session.VersionsRead();
        r.deviceVersion = r.read.deviceVersion;
        r.loaderVersion = r.read.loaderVersion;
        r.copyWarnings = session.TakeWarnings();
        r.copyKept = session.CopyKept();
        r.interrupted = session.Interrupted();
        r.notes = session.TakeNotes();
        break;
    }
    case Kind::Write: {
        // The road opens the port that was read (a search since may have
        // left another one open), or finds the same converter elsewhere.
        CConverterSession session(port, request.store.get(), request.read);
        CConverterSession::WriteOptions options;
        options.sensors = request.sensors;
        options.ports = PortsOf(request);
        options.verify = request.verify;
        r.written = session.Write(request.work, options, progress);
        r.read = session.Converter();
        r.versionsRead = true;
        r.deviceVersion = r.read.deviceVersion;
        r.loaderVersion = r.read.loaderVersion;
        r.copyWarnings = session.TakeWarnings();
        r.copyKept = session.CopyKept();
        r.ok = r.written.outcome == SafeWrite::Outcome::Proved;
        break;
    }
    case Kind::ClosePort:
        port.Close();
        r.ok = true;
        break;
    }
    return r;
}
