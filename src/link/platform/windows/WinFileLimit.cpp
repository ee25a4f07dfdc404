// Open files on Windows: handles have no limit worth counting against; the C
// runtime's descriptors, which QFile takes for files opened by handle, do
// (512 by default), so their limit is raised to the most it allows.

#include "link/platform/FileLimit.h"

#include <cstdio>

namespace FileLimit {

qint64 RaiseToMost()
{
    // msvcrt's ceiling.
    _setmaxstdio(2048);
    return Current();
}

qint64 Current()
{
    return 0;
}

qint64 InUse()
{
    return -1;
}

bool Exhausted()
{
    return false;
}

} // namespace FileLimit
