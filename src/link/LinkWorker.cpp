#include "LinkWorker.h"

#include "DeviceOps.h"
#include "Port.h"
#include "SerialPort.h"
#include "model/ProgressSink.h"
#include "model/Store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

// Read time-out after Next: the converter answers a block well within it.
constexpr int kReadTimeoutMs = 500;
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

// A copy of an image the converter holds; a copy that cannot be kept is a
// warning shown with the result, never a failed operation.
void KeepCopy(const CLinkRequest& request, CLinkResult& r, IStore::Origin origin)
{
    if (!request.store)
        return;
    if (CResult kept = request.store->Keep(r.device, origin); !kept) {
        r.copy = CLinkResult::Copy::Failed;
        r.copyWarning = kept;
    } else {
        r.copy = CLinkResult::Copy::Kept;
    }
}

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
    QStringList ports = GetPortList(request.portPatterns);
    for (const QString& p : request.netPorts)
        if (!ports.contains(p))
            ports << p;
    return ports;
}

CLinkResult CLinkWorker::Run(IPort& port, const CLinkRequest& request, CProgressSink* progress)
{
    using Kind = CLinkRequest::Kind;
    using Failure = CLinkResult::Failure;
    CLinkResult r;
    r.kind = request.kind;
    r.deviceVersion = request.deviceVersion;
    r.loaderVersion = request.loaderVersion;
    r.device = request.device;
    r.work = request.work;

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
    case Kind::OpenAndRead:
        if (!port.Open(request.port)) {
            r.openStatus = port.OpenStatus();
            r.failure = Failure::Open;
            break;
        }
        // A port that fails here ends closed, and the versions read says so.
        (void)port.SetTimeouts(kReadTimeoutMs);
        if (!ReadVersions(port, r.deviceVersion, r.loaderVersion, progress)) {
            r.failure = Failure::Versions;
            break;
        }
        r.versionsRead = true;
        // The window derives the sensor position from the image it takes.
        if (int sensorIndex = -1; !ReadImage(port, r.deviceVersion, r.loaderVersion, r.device,
                                             r.work, sensorIndex, {}, progress)) {
            r.failure = Failure::Image;
            break;
        }
        r.ok = true;
        KeepCopy(request, r, IStore::Origin::Read);
        break;
    case Kind::Write: {
        // The road opens the port that was read (a search since may have
        // left another one open), or finds the same converter elsewhere.
        SafeWrite::Request write = request.write;
        write.ports = PortsOf(request);
        write.copies = request.store.get();
        r.written = SafeWrite::Write(port, write, progress);
        if (!r.written.warnings.isEmpty()) {
            r.copy = CLinkResult::Copy::Failed;
            r.copyWarning = r.written.warnings.first();
        } else if (r.written.outcome == SafeWrite::Outcome::Proved && write.copies) {
            r.copy = CLinkResult::Copy::Kept;
        }
        // A rejection carries the versions the converter asks for.
        if (r.written.Sent()) {
            r.deviceVersion = r.written.deviceVersion;
            r.loaderVersion = r.written.loaderVersion;
        }
        r.ok = r.written.outcome == SafeWrite::Outcome::Proved;
        if (r.ok)
            r.device = r.written.back;
        else
            r.failure = Failure::Write;
        break;
    }
    case Kind::ClosePort:
        port.Close();
        r.ok = true;
        break;
    }
    return r;
}
