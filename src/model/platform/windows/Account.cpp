#include "model/Account.h"

#include <windows.h>

#include <iterator>

QString AccountName()
{
    // UNLEN (256) and its terminator.
    wchar_t name[257];
    DWORD size = DWORD(std::size(name));
    if (GetUserNameW(name, &size) && size > 0)
        return QString::fromWCharArray(name, int(size - 1));
    return qEnvironmentVariable("USERNAME");
}
