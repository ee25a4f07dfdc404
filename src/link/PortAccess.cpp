#include "PortAccess.h"

#include "platform/HolderScan.h"
#include "platform/PortNodes.h"

#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>

namespace {

// A process that opens a port only to look at it (udev, the simulator
// clearing its line) lets go within a few milliseconds; only one still there
// after this counts as a holder.
constexpr int kHolderRecheckMs = 60;

} // namespace

QHash<quint64, PortHolder> HoldersOf(const QList<quint64>& devices)
{
    QList<quint64> wanted = devices;
    wanted.removeAll(0);
    if (wanted.isEmpty())
        return {};
    QHash<quint64, PortHolder> held = ScanPortHolders(wanted);
    if (held.isEmpty())
        return held;
    QThread::msleep(kHolderRecheckMs);
    return ScanPortHolders(held.keys());
}

QList<PortHolder> PortHolders(const QString& path)
{
    const quint64 device = DeviceNumber(path);
    if (!device)
        return {};
    const QHash<quint64, PortHolder> held = ScanPortHolders({device});
    return held.contains(device) ? QList<PortHolder>{held.value(device)} : QList<PortHolder>{};
}

PortStatus CheckPortAccess(const QString& path, bool lookForHolders)
{
    PortStatus status = CheckNodeAccess(path);
    if (status.state != PortState::Free || !lookForHolders)
        return status;
    const QHash<quint64, PortHolder> held = HoldersOf({DeviceNumber(path)});
    if (!held.isEmpty()) {
        status.state = PortState::Busy;
        status.holder = held.begin().value();
    }
    return status;
}

bool PortLooksFree(const QString& path)
{
    return PortHolders(path).isEmpty() && OpensNow(path);
}

PortStatus BusyByUnknownHolder()
{
    PortStatus status;
    status.state = PortState::Busy;
    status.modemManagerRuns = ModemManagerRuns();
    return status;
}

PortStatus StatusOfOpenError(int error, const QString& path)
{
    PortStatus status;
    switch (error) {
    case EACCES:
    case EPERM:
        status.state = PortState::NoPermission;
        break;
    case ENOENT:
    case ENOTDIR:
        // Nothing of that name: never a port. A link left behind by a
        // device that has gone is one that vanished.
        if (!path.isEmpty() && QFileInfo(path).isSymLink()) {
            status.state = PortState::Vanished;
        } else {
            status.state = PortState::NotFound;
            status.name = path;
        }
        break;
    case ENODEV:
    case ENXIO:
        status.state = PortState::Vanished;
        break;
    case EBUSY:
        status = BusyByUnknownHolder();
        break;
    case EMFILE:
    case ENFILE:
        status.state = PortState::Failed;
        status.outOfFiles = true;
        status.systemError = PortStatusText::TooManyFiles();
        return status;
    default:
        status.state = PortState::Failed;
        break;
    }
    status.systemError = QString::fromLocal8Bit(std::strerror(error));
    return status;
}
