#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

struct udev;
struct udev_monitor;

// Tells when a serial port arrived or went away. Three sources end in one
// diff of the port list: the kernel's tty events (through udevd where it
// runs, straight from the kernel where it does not), a watch on the folders
// of the --ports patterns (a simulator's link appearing or vanishing), and a
// slow poll as a safety net. Events are let settle before the list is read,
// because a device node and its link appear some time after the event.
class CHotplugWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSettleMs = 400;
    static constexpr int kPollMs = 2000;

    // `patterns`: the --ports patterns, as GetPortList takes them.
    explicit CHotplugWatcher(const QStringList& patterns, QObject* parent = nullptr);
    ~CHotplugWatcher() override;

    // "udev", "kernel", or empty when no netlink monitor could be made.
    QStringList KnownPorts() const;

public slots:
    // Reads the port list now and reports what changed since the last look.
    void CheckPorts();

signals:
    // One signal per change of the list: a removal wins over an arrival in
    // the same look, since the search that follows finds arrivals anyway.
    void deviceArrived();
    void deviceRemoved();

private:
    // A listed path and what it names at the time of the look.
    struct PortNode
    {
        QString path;
        quint64 linkDevice = 0; // the path's own node: a link renamed over
        quint64 linkInode = 0;  // or a node made anew is another port
        quint64 device = 0;     // the device it leads to
        bool operator==(const PortNode&) const = default;
    };
    static QList<PortNode> PresentPorts(const QStringList& patterns);

    void StartMonitor();
    void OnMonitorReadable();
    void WatchPatternFolders();

    QStringList m_Patterns;
    QList<PortNode> m_Known;
    udev* m_Udev = nullptr;
    udev_monitor* m_Monitor = nullptr;
    QSocketNotifier* m_Notifier = nullptr;
    QFileSystemWatcher* m_Folders = nullptr;
    QTimer* m_Settle = nullptr;
    QTimer* m_Poll = nullptr;
};
