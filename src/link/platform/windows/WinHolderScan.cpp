// Windows does not tell who holds a port (only a driver-level tool could): a
// busy port is refused at its open with ERROR_ACCESS_DENIED, and its holder
// stays unknown, which the port's state says (PortStatus::holderHidden).

#include "link/platform/HolderScan.h"

QHash<quint64, PortHolder> ScanPortHolders(const QList<quint64>&)
{
    return {};
}

bool ModemManagerRuns()
{
    return false;
}
