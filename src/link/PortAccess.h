#pragma once

#include "PortStatus.h"

#include <QHash>
#include <QList>
#include <QString>

// Who else has a port, and whether we may take it, told without opening it
// where that can be told. The system's part is behind platform/PortNodes.h
// and platform/HolderScan.h; this is what the search and the ports make of it.

// Other processes that have the device behind `path` open. Opens nothing.
QList<PortHolder> PortHolders(const QString& path);
// For many devices (by DeviceNumber) in one look: the first other process
// holding each one that is held. A holder seen only for a moment (udev, a
// simulator clearing its line) is let go: what is held is looked at again
// shortly.
QHash<quint64, PortHolder> HoldersOf(const QList<quint64>& devices);

// Whether `path` can be opened by us and is free, without opening it (an open
// raises DTR and RTS on a real port). State: Free, Busy, NoPermission,
// NotFound, Vanished, NotSerial, or Failed for a path that is no device.
// `lookForHolders` false: the caller has looked for holders itself.
PortStatus CheckPortAccess(const QString& path, bool lookForHolders = true);

// A port found busy is free again: nobody else has it open and it is not
// held exclusively. Cheap, and disturbs no holder: a look for holders, and an
// open that an exclusive holder refuses at once (closed again right away).
bool PortLooksFree(const QString& path);

// The status of an open of `path` that failed with `error` (an errno value):
// a name with nothing behind it is not found, a link whose device has gone
// has vanished.
PortStatus StatusOfOpenError(int error, const QString& path = QString());
// Busy, by a holder we cannot see.
PortStatus BusyByUnknownHolder();
