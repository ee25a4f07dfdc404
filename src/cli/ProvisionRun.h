#pragma once

#include "ProvisionDisplay.h"
#include "ProvisionUnit.h"

#include "link/DeviceSearch.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <tuple>

class CHotplugWatcher;
class QTimer;
class QThread;
struct CliContext;

struct ProvisionOptions
{
    CParamDravo golden;
    QString report;  // CSV file appended to; empty: none
    QString records; // folder of the proved units' records (PDF); empty: none
    bool watch = false;
    bool verify = true;
    int jobs = 0; // units worked on at once; 0: as many as the limit of open files allows
};

// One `provision` run: finds the converters on the listed ports and works on
// them at once, one thread and one port object each, as many at a time as
// --jobs and the limit of open files allow; the others wait their turn. With
// --watch it stays and takes every converter that arrives. Ends with the
// summary and the exit status as the value of the event loop.
class CProvisionRun : public QObject
{
public:
    CProvisionRun(CliContext& ctx, ProvisionOptions options);
    ~CProvisionRun() override;

    // Starts the run; unless it has finished already, the caller then runs
    // the event loop until it does.
    void Start();
    bool Finished() const { return m_Finished; }
    int Status() const { return m_Status; }

    // 0: every converter found was written and proved; 3: only checks
    // failed; 1: anything else failed, or no converter was found.
    static int ExitStatus(const QList<ProvisionRecord>& records);

private:
    // What a port path names: a unit unplugged and plugged back (a new node,
    // a link made anew) is another port even under the same path; two names
    // of one node (ttyUSB0 and its /dev/serial/by-id link) are one device.
    struct PortNode
    {
        quint64 linkDevice = 0; // the path itself, a link or the node
        quint64 linkInode = 0;
        quint64 nodeDevice = 0; // the node it leads to
        quint64 nodeInode = 0;
        quint64 rdev = 0;
        bool operator==(const PortNode&) const = default;
        using Target = std::tuple<quint64, quint64, quint64>;
        Target Device() const { return {nodeDevice, nodeInode, rdev}; }
    };
    static bool NodeOf(const QString& path, PortNode& node);

    void Look() { LookAt(false); }
    // `networkOnly`: only the network ports are searched (the poll).
    void LookAt(bool networkOnly);
    // A converter found: worked on now when there is room, else in its turn.
    void Take(const PortProbe& probe, const PortNode& node);
    // The waiting units that fit now are begun.
    void StartWaiting();
    // `fresh`: the search has just looked at the port and let it go.
    void StartWorker(const PortProbe& probe, const PortNode& node, bool fresh);
    void NoteSkipped(const PortProbe& probe);
    // The poll of --watch: a busy local port that came free brings a search;
    // the network ports are searched every time.
    void Poll();
    void OnProgress(const QString& port, ProvisionPhase phase, int done, int total);
    void OnFinished(ProvisionRecord record);
    // Writes the record of a proved unit into the records folder; a failure
    // is a warning in the unit's message, never a failed unit.
    void FileRecord(ProvisionRecord& record);
    void OnInterrupt();
    void Finish();
    void InstallInterruptHandler();

    CliContext& m_Ctx;
    ProvisionOptions m_Options;
    QTextStream& m_EventStream;
    CProvisionDisplay m_Display;
    struct Running
    {
        QThread* thread = nullptr;
        PortNode node;
    };
    QHash<QString, Running> m_Running;
    // Found and waiting for their turn, in the order they were found.
    struct Waiting
    {
        PortProbe probe;
        PortNode node;
    };
    QList<Waiting> m_Waiting;
    int m_Jobs = 1; // units at once
    // Ports whose unit has been done in this run, with the node it was on (a
    // network port has none: its unit is done until the port has failed to
    // answer once, the unit taken off the server's line).
    QHash<QString, PortNode> m_Done;
    QList<ProvisionRecord> m_Records;
    // Ports that could not be searched (busy, no permission, ...), with how
    // they ended: shown once per change, and busy ones looked at again.
    QMap<QString, PortProbe> m_Skipped;
    // Ports that were opened but where no converter answered: each gets its
    // row in the summary and the report all the same.
    QMap<QString, PortProbe> m_Silent;
    QTimer* m_BusyPoll = nullptr;
    CHotplugWatcher* m_Watcher = nullptr;
    bool m_Stopping = false;
    bool m_Finished = false;
    int m_Status = 1;
    bool m_ReportFailed = false;
};
