#pragma once

#include "link/PortStatus.h"

#include <QString>
#include <QStringList>

#include <string>

// What every Windows side of the port seams says about COM names: how a
// name given by the user is spelt, the device path that opens it, the
// registry's list of present ports, and the port's state after an open
// that Windows refused.
namespace ComNames {

// "com5", "COM5" and "\\.\COM5" are all "COM5"; anything else as given.
QString Plain(const QString& name);
// "\\.\COM5": the only form that opens COM10 and above, so used for all.
std::wstring DevicePath(const QString& name);
// HARDWARE\DEVICEMAP\SERIALCOMM of the local machine: one value per present
// port, its data the port's name, in the registry's order.
QStringList Registered();
// What the name leads to in the system's device namespace (QueryDosDevice:
// "\Device\Serial0", "\Device\VCP0"); empty when nothing of that name exists.
QString Target(const QString& name);
// COMn, in any case and with or without \\.\ before it.
bool IsComName(const QString& name);
// Listed in the registry or named like a COM port.
bool LooksSerial(const QString& name);

// The name of the object that our programs hold beside a port they have
// open (see CWinSerialLine::Open): the same for every name of one port.
std::wstring HolderObject(const QString& name);

// The state of the port `name` whose CreateFileW failed with `error`. A port
// held by another program is refused with ERROR_ACCESS_DENIED, and Windows
// does not tell who holds it. A name that leads nowhere in the device
// namespace is not found (nothing plugged in has it); one that still leads
// to a device that does not open is gone.
PortStatus StatusOfOpenError(unsigned long error, const QString& name);

} // namespace ComNames
