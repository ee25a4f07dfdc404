// Name resolution on Windows: getaddrinfo() of Winsock for a stream socket.

#include "WinSockets.h"
#include "link/platform/NameLookup.h"
#include "model/platform/windows/SystemErrorText.h"

#include <winsock2.h>
#include <ws2tcpip.h>

CResult ResolveHost(const QString& host)
{
    if (!StartWinsock())
        return CResult::Failed(SystemErrorText(WSAGetLastError()));
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    ADDRINFOW* found = nullptr;
    const std::wstring name = host.toStdWString();
    const int rv = GetAddrInfoW(name.c_str(), nullptr, &hints, &found);
    if (found)
        FreeAddrInfoW(found);
    // Its result is a Winsock error code, which Windows words itself.
    if (rv != 0)
        return CResult::Failed(SystemErrorText(DWORD(rv)));
    return CResult();
}
