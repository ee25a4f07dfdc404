#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class IDeviceEvents;
class QFileSystemWatcher;
class QTimer;

// Tells when a serial port arrived or went away. Three sources end in one
// diff of the port list: the system's device events (platform/DeviceEvents.h:
// the kernel's tty events on Linux), a watch on the folders of the --ports
// patterns (a simulator's link appearing or vanishing), and a slow poll as a
// safety net. Events are let settle before the list is read, because a
// device node and its link appear some time after the event.
class CHotplugWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSettleMs = 400;
    static constexpr int kPollMs = 2000;

    // `patterns`: the --ports patterns, as GetPortList takes them.
    explicit CHotplugWatcher(const QStringList& patterns, QObject* parent = nullptr);
    ~CHotplugWatcher() override;

    // The local ports of the last look.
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
    struct ListedPort
    {
        QString path;
        quint64 linkDevice = 0; // the path's own node: a link renamed over
        quint64 linkInode = 0;  // or a node made anew is another port
        quint64 device = 0;     // the device it leads to
        bool operator==(const ListedPort&) const = default;
    };
    static QList<ListedPort> PresentPorts(const QStringList& patterns);

    void WatchPatternFolders();

    QStringList m_Patterns;
    QList<ListedPort> m_Known;
    std::unique_ptr<IDeviceEvents> m_Events;
    QFileSystemWatcher* m_Folders = nullptr;
    QTimer* m_Settle = nullptr;
    QTimer* m_Poll = nullptr;
};
