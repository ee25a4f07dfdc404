#include "HotplugWatcher.h"

#include "SerialPort.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <libudev.h>

CHotplugWatcher::CHotplugWatcher(const QStringList& patterns, QObject* parent)
    : QObject(parent), m_Patterns(patterns)
{
    m_Known = GetPortList(m_Patterns);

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
    m_Source = QString::fromLatin1(source);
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

void CHotplugWatcher::CheckPorts()
{
    const QStringList now = GetPortList(m_Patterns);
    bool removed = false;
    bool arrived = false;
    for (const QString& p : m_Known)
        removed = removed || !now.contains(p);
    for (const QString& p : now)
        arrived = arrived || !m_Known.contains(p);
    m_Known = now;
    if (removed)
        emit deviceRemoved();
    else if (arrived)
        emit deviceArrived();
}
