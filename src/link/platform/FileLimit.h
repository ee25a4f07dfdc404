#pragma once

#include <QtGlobal>

// How many files this process may have open at once, and how many it has:
// every port, connection, thread and file takes one or more.
namespace FileLimit {

// Raises the limit to the most the system lets this process have (POSIX: the
// soft limit of open files to the hard one). Every program does so first
// thing, before it opens anything. The limit in force afterwards, as Current.
qint64 RaiseToMost();
// The limit in force; 0 when the system sets none worth counting against
// (Windows' handles).
qint64 Current();
// Descriptors open now; -1 when that cannot be told.
qint64 InUse();
// Whether this process cannot open one more file now: the limit has been
// reached (by this process, or by the whole system).
bool Exhausted();

} // namespace FileLimit
