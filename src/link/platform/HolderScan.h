#pragma once

#include "link/PortStatus.h"

#include <QHash>
#include <QList>

// For many devices (by DeviceNumber) in one look: the first other process
// found holding each one that is held (/proc/<pid>/fd on Linux, only the
// processes we may look into). Where the system cannot tell who holds a
// port (Windows), nothing is found.
QHash<quint64, PortHolder> ScanPortHolders(const QList<quint64>& devices);

// Whether a process named ModemManager runs, the one that takes fresh ports
// for a while (/proc/*/comm is readable by everyone, even where the process's
// descriptors are not).
bool ModemManagerRuns();
