// TCP tuning on Windows. A socket is a kernel handle, and our process has
// few of them: the one connected from the local port to the server's port is
// found by asking the handle values in turn (a value that is no socket says
// so at once, WSAENOTSOCK). Delayed acknowledgements are switched off with
// SIO_TCP_SET_ACK_FREQUENCY; Windows keeps it, unlike Linux's TCP_QUICKACK,
// so asking again after every request only costs a call.

#include "WinSockets.h"
#include "link/platform/TcpTuning.h"

#include <winsock2.h>
#include <ws2tcpip.h>

// After Winsock, whose types it uses.
#include <mstcpip.h>

#ifndef SIO_TCP_SET_ACK_FREQUENCY
#define SIO_TCP_SET_ACK_FREQUENCY _WSAIOW(IOC_VENDOR, 23)
#endif

namespace TcpTuning {

namespace {

// Handle values are multiples of 4; a process of ours has a few hundred.
constexpr qintptr kLastHandle = 1 << 16;

uint PortOf(const sockaddr_storage& a)
{
    if (a.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return 0;
}

} // namespace

bool IsSocketOf(qintptr socket, uint localPort, uint serverPort)
{
    if (socket == kNoSocket || !StartWinsock())
        return false;
    const SOCKET s = SOCKET(socket);
    int type = 0;
    int tl = sizeof type;
    sockaddr_storage local{}, peer{};
    int ll = sizeof local, pl = sizeof peer;
    return getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &tl) == 0 &&
           type == SOCK_STREAM && getsockname(s, reinterpret_cast<sockaddr*>(&local), &ll) == 0 &&
           getpeername(s, reinterpret_cast<sockaddr*>(&peer), &pl) == 0 &&
           PortOf(local) == localPort && PortOf(peer) == serverPort;
}

qintptr FindSocket(uint localPort, uint serverPort)
{
    for (qintptr value = 4; value < kLastHandle; value += 4)
        if (IsSocketOf(value, localPort, serverPort))
            return value;
    return kNoSocket;
}

void NoDelay(qintptr socket)
{
    if (socket == kNoSocket)
        return;
    const BOOL on = TRUE;
    setsockopt(SOCKET(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on),
               sizeof on);
}

void QuickAck(qintptr socket)
{
    if (socket == kNoSocket)
        return;
    // Every segment acknowledged at once.
    DWORD frequency = 1;
    DWORD returned = 0;
    WSAIoctl(SOCKET(socket), SIO_TCP_SET_ACK_FREQUENCY, &frequency, sizeof frequency, nullptr, 0,
             &returned, nullptr, nullptr);
}

} // namespace TcpTuning
