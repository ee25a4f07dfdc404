#pragma once

#include <QByteArray>
#include <QString>

#include <deque>

class CSimDevice;
struct CSimConfig;

// The converter's end of a pseudo-terminal: feeds what the host writes on the
// slave side to the device and sends its replies back, optionally paced like
// a 9600 baud line. One thread, one poll loop, until SIGINT, SIGTERM or SIGHUP.
class CPtyServer
{
public:
    CPtyServer(CSimDevice& device, const CSimConfig& config);
    ~CPtyServer();
    CPtyServer(const CPtyServer&) = delete;
    CPtyServer& operator=(const CPtyServer&) = delete;

    bool Open(QString& error);
    QString SlavePath() const { return m_SlavePath; }
    // Serves until a termination signal arrives; false if the loop failed.
    bool Run(QString& error);

private:
    struct Chunk
    {
        QByteArray bytes;
        qsizetype sent = 0;
        qint64 start = 0; // ns, monotonic
    };

    void ReadInput(qint64 now);
    void Queue(const QByteArray& reply, qint64 earliest, bool late = false);
    void SendDue(qint64 now);
    qsizetype DueCount(const Chunk& c, qint64 now) const;
    qint64 NextDeadline() const;
    // Nobody has the port open (any more); `visited`: someone had it since
    // the last look.
    void OnClientGone(bool visited);
    void DrainNotify();
    void ReleaseExclusive();
    void TraceInput(char c);

    CSimDevice& m_Device;
    const CSimConfig& m_Config;
    int m_Master = -1;
    // Opens and closes of the slave: a client that comes and goes between two
    // looks at the master would otherwise pass unseen.
    int m_Notify = -1;
    int m_OwnOpens = 0;         // our own opens whose events have not come in yet
    bool m_ForeignOpen = false; // someone else opened the port since the last clean-up
    QString m_SlavePath;
    // No program has the slave open: the master reports a hang-up until one does.
    bool m_ClientGone = true;
    bool m_WantWrite = false;
    std::deque<Chunk> m_Out;
    QByteArray m_TraceLine; // --log: the request line being received
    qint64 m_RxClock = 0;   // when the last received byte has fully arrived
    qint64 m_TxFree = 0;    // when the line is free after the queued replies
};
