#pragma once

#include <QStringList>

// The system's list of serial ports, unsorted, without opening any: sysfs
// on Linux, HARDWARE\DEVICEMAP\SERIALCOMM on Windows.
QStringList SystemSerialPorts();

// The existing paths that one --ports pattern (a glob) matches, unsorted;
// empty when none does.
QStringList MatchPortPattern(const QString& pattern);
