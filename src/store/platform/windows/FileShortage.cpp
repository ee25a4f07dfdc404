// A connection refused for this process's own lack of handles, on Windows:
// libpq's socket could not be made (Winsock's WSAEMFILE, or no buffer space
// for one). File handles themselves have no limit worth counting against
// (link/platform/FileLimit.h), so only what the driver said tells.

#include "store/FileShortage.h"
#include "model/platform/windows/SystemErrorText.h"

#include <cerrno>
#include <cstring>

#include <winsock2.h>

bool IsFileShortage(const QString& driverText)
{
    // libpq words Winsock's errors with their text and number, and the C
    // runtime's with strerror.
    for (const DWORD error : {DWORD(WSAEMFILE), DWORD(WSAENOBUFS)}) {
        if (driverText.contains(QString::number(error)) ||
            driverText.contains(SystemErrorText(error), Qt::CaseInsensitive))
            return true;
    }
    return driverText.contains(QString::fromLocal8Bit(std::strerror(EMFILE)), Qt::CaseInsensitive);
}
