#pragma once

#include "DeviceSearch.h"
#include "SafeWrite.h"
#include "model/ParamDravo.h"
#include "model/Result.h"
#include "model/SensorCatalog.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class IStore;

class CPort;
class IPort;
class QThread;

// One operation for the link thread. It carries copies of everything it works
// on, so that the application state is only ever touched on the GUI thread.
struct CLinkRequest
{
    enum class Kind
    {
        Search,         // the device search over the --ports list (or the system's)
        CloseAndSearch, // a device was removed: close the port, then search
        SelectPort,     // the user picked a port: open it and ask for the versions
        OpenAndRead,    // Next (and the user's yes to another converter): open, 500 ms,
                        // versions, image
        Write,          // Write: the core's whole road (identity, rules, write, proof, copy)
        ClosePort,
    };
    Kind kind = Kind::Search;
    QStringList portPatterns;
    // Network ports searched (and looked in for the converter that was read)
    // beside those of `portPatterns`: the window's kept list.
    QStringList netPorts;
    QString port;
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    CParamDravo device; // OpenAndRead: the image the read starts from
    CParamDravo work;   // OpenAndRead: unchanged on failure
    // Write: the converter that was read, what to write and its rules; the
    // road looks for the converter on the ports of `portPatterns` too.
    SafeWrite::Request write;
    // Where copies of read and proved images go; null: nowhere. Shared, so
    // that a store chosen anew in the window leaves this operation's alone.
    std::shared_ptr<const IStore> store;
};

// What one operation gave back. Applied to the application state by the GUI.
struct CLinkResult
{
    enum class Failure
    {
        None,
        Open,
        Versions,
        Image,
        Write // see `written`
    };
    CLinkRequest::Kind kind = CLinkRequest::Kind::Search;
    Failure failure = Failure::None;
    bool ok = false;
    SearchResult search;
    bool opened = false;  // SelectPort: the port could be opened
    quint8 connected = 0; // SelectPort: the converter answered
    bool versionsRead = false;
    // OpenAndRead: why the port could not be opened.
    PortStatus openStatus;
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    CParamDravo device;
    CParamDravo work;
    // Write: how the road ended, what answered and what the converter holds.
    SafeWrite::Result written;
    // What the operation itself had to tell the user, in order: the GUI shows
    // each when the result arrives, since no message box opens on this thread.
    QList<CResult> messages;
    // Whether a copy of the image was to be kept, and how that went: a
    // warning of its own, which the window need not repeat on every
    // operation while the folder stays unwritable.
    enum class Copy
    {
        None,
        Kept,
        Failed
    };
    Copy copy = Copy::None;
    CResult copyWarning;
};

Q_DECLARE_METATYPE(CLinkResult)

// The link thread: one QThread that owns the port and runs one
// operation at a time, so that the window never waits on the serial line.
// Progress and the result come back as queued signals on the thread that
// made the worker. Nothing outside the link thread touches the port: the
// window knows it only by the requests it sends and the results it gets.
class CLinkWorker : public QObject
{
    Q_OBJECT

public:
    explicit CLinkWorker(QObject* parent = nullptr);
    ~CLinkWorker() override;

    bool Busy() const { return m_Busy; }
    // Queues the operation; false (and nothing queued) while one is running.
    bool Start(const CLinkRequest& request);
    // Waits for a running operation to end (a write is never cut), closes the
    // port on the link thread and ends the thread, within bounds: a thread
    // that hangs in a driver past them is left behind. Idempotent.
    void Shutdown();
    // The port left open by the last operation that ended; empty: none.
    QString PortName() const { return m_PortName; }

    // The operation itself, synchronous, on the calling thread: the link
    // thread runs it; exposed for the tests of the request semantics.
    static CLinkResult Run(IPort& port, const CLinkRequest& request, CProgressSink* progress);
    // The ports of a request: those of its patterns, then its network ports.
    static QStringList PortsOf(const CLinkRequest& request);

signals:
    void progressBegin(const QString& text, int lower, int upper);
    void progressPos(int pos);
    void finished(const CLinkResult& result);

private:
    std::unique_ptr<CPort> m_Port; // used on the link thread only
    QString m_PortName;
    QThread* m_Thread = nullptr;
    QObject* m_Agent = nullptr; // lives on the link thread; its events run there
    bool m_Busy = false;
};
