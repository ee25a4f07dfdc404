#pragma once

#include "LinkRequest.h"
#include "LinkResult.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class CPort;
class CProgressSink;
class IPort;
class QThread;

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
