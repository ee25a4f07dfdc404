#include "HotplugWatcher.h"

#include "PortKinds.h"
#include "PortList.h"
#include "platform/DeviceEvents.h"
#include "platform/PortNodes.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

CHotplugWatcher::CHotplugWatcher(const QStringList& patterns, QObject* parent)
    : QObject(parent), m_Patterns(patterns)
{
    m_Known = PresentPorts(m_Patterns);

    m_Settle = new QTimer(this);
    m_Settle->setSingleShot(true);
    m_Settle->setInterval(kSettleMs);
    connect(m_Settle, &QTimer::timeout, this, &CHotplugWatcher::CheckPorts);

    m_Poll = new QTimer(this);
    m_Poll->setInterval(kPollMs);
    connect(m_Poll, &QTimer::timeout, this, &CHotplugWatcher::CheckPorts);
    m_Poll->start();

    // Events are let settle: a device node and its link appear some time
    // after the event.
    m_Events = WatchDeviceEvents(this, [this] { m_Settle->start(); });
    WatchPatternFolders();
}

CHotplugWatcher::~CHotplugWatcher() = default;

void CHotplugWatcher::WatchPatternFolders()
{
    QStringList folders;
    for (const QString& pattern : m_Patterns) {
        // A network port is in no folder and comes with no device event.
        if (PortKinds::IsPathless(pattern))
            continue;
        const QString folder = QFileInfo(pattern).absolutePath();
        // A folder that is itself a pattern cannot be watched as one path.
        if (folder.contains(QLatin1Char('*')) || folder.contains(QLatin1Char('?')) ||
            folder.contains(QLatin1Char('[')))
            continue;
        if (QFileInfo(folder).isDir() && !folders.contains(folder))
            folders << folder;
    }
    if (folders.isEmpty())
        return;
    m_Folders = new QFileSystemWatcher(folders, this);
    connect(m_Folders, &QFileSystemWatcher::directoryChanged, m_Settle,
            qOverload<>(&QTimer::start));
}

QStringList CHotplugWatcher::KnownPorts() const
{
    QStringList paths;
    for (const ListedPort& node : m_Known)
        paths << node.path;
    return paths;
}

// The names alone miss a converter that vanished and came back under the
// same name (a new device node, or a link renamed over the old one), and
// they keep a link whose device has gone: a path that leads to no device is
// no port, and a path whose node changed is one port gone and one arrived.
QList<CHotplugWatcher::ListedPort> CHotplugWatcher::PresentPorts(const QStringList& patterns)
{
    QList<ListedPort> nodes;
    for (const QString& path : GetPortList(patterns)) {
        if (PortKinds::IsPathless(path))
            continue;
        if (const std::optional<PortNode> node = NodeOf(path))
            nodes.append({path, node->linkDevice, node->linkInode, node->device});
    }
    return nodes;
}

void CHotplugWatcher::CheckPorts()
{
    const QList<ListedPort> now = PresentPorts(m_Patterns);
    bool removed = false;
    bool arrived = false;
    for (const ListedPort& p : m_Known)
        removed = removed || !now.contains(p);
    for (const ListedPort& p : now)
        arrived = arrived || !m_Known.contains(p);
    m_Known = now;
    if (removed)
        emit deviceRemoved();
    else if (arrived)
        emit deviceArrived();
}
