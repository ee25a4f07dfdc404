#include "HotplugWatcher.h"

#include "PortUrl.h"
#include "SerialPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <libudev.h>
#include <sys/stat.h>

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

    StartMonitor();
    WatchPatternFolders();
}

CHotplugWatcher::~CHotplugWatcher()
{
    delete m_Notifier;
    if (m_Monitor)
        udev_monitor_unref(m_Monitor);
    if (m_Udev)
        udev_unref(m_Udev);
}

void CHotplugWatcher::StartMonitor()
{
    m_Udev = udev_new();
    if (!m_Udev)
        return;
    // Without udevd nobody relays the events under the "udev" name: listen
    // to the kernel's own then (containers, minimal systems).
    const bool udevd = QFileInfo::exists(QStringLiteral("/run/udev/control"));
    const char* source = udevd ? "udev" : "kernel";
    m_Monitor = udev_monitor_new_from_netlink(m_Udev, source);
    if (!m_Monitor)
        return;
    if (udev_monitor_filter_add_match_subsystem_devtype(m_Monitor, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(m_Monitor) < 0) {
        udev_monitor_unref(m_Monitor);
        m_Monitor = nullptr;
        return;
    }
    m_Notifier = new QSocketNotifier(udev_monitor_get_fd(m_Monitor), QSocketNotifier::Read);
    connect(m_Notifier, &QSocketNotifier::activated, this, &CHotplugWatcher::OnMonitorReadable);
}

void CHotplugWatcher::OnMonitorReadable()
{
    // Drain what is there; what changed is read from the list once settled.
    while (udev_device* dev = udev_monitor_receive_device(m_Monitor))
        udev_device_unref(dev);
    m_Settle->start();
}

void CHotplugWatcher::WatchPatternFolders()
{
    QStringList folders;
    for (const QString& pattern : m_Patterns) {
        // A network port is in no folder and comes with no device event.
        if (IsPortUrl(pattern))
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
    for (const PortNode& node : m_Known)
        paths << node.path;
    return paths;
}

// The names alone miss a converter that vanished and came back under the
// same name (a new device node, or a link renamed over the old one), and
// they keep a link whose device has gone: a path that leads to no device is
// no port, and a path whose node changed is one port gone and one arrived.
QList<CHotplugWatcher::PortNode> CHotplugWatcher::PresentPorts(const QStringList& patterns)
{
    QList<PortNode> nodes;
    for (const QString& path : GetPortList(patterns)) {
        if (IsPortUrl(path))
            continue;
        const QByteArray name = QFile::encodeName(path);
        struct stat link
        {
        };
        struct stat target
        {
        };
        if (::lstat(name.constData(), &link) != 0 || ::stat(name.constData(), &target) != 0)
            continue;
        nodes.append({path, quint64(link.st_dev), quint64(link.st_ino), quint64(target.st_rdev)});
    }
    return nodes;
}

void CHotplugWatcher::CheckPorts()
{
    const QList<PortNode> now = PresentPorts(m_Patterns);
    bool removed = false;
    bool arrived = false;
    for (const PortNode& p : m_Known)
        removed = removed || !now.contains(p);
    for (const PortNode& p : now)
        arrived = arrived || !m_Known.contains(p);
    m_Known = now;
    if (removed)
        emit deviceRemoved();
    else if (arrived)
        emit deviceArrived();
}
