// TCP tuning on Linux: the socket found among our descriptors by its ports,
// TCP_NODELAY and TCP_QUICKACK.

#include "link/platform/TcpTuning.h"

#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace TcpTuning {

namespace {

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
    if (socket < 0)
        return false;
    const int fd = int(socket);
    sockaddr_storage local{}, peer{};
    socklen_t ll = sizeof local, pl = sizeof peer;
    int type = 0;
    socklen_t tl = sizeof type;
    return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &tl) == 0 && type == SOCK_STREAM &&
           ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) == 0 &&
           ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) == 0 &&
           PortOf(local) == localPort && PortOf(peer) == serverPort;
}

qintptr FindSocket(uint localPort, uint serverPort)
{
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return kNoSocket;
    qintptr found = kNoSocket;
    while (const dirent* e = ::readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '\0' || fd < 0)
            continue;
        if (IsSocketOf(qintptr(fd), localPort, serverPort)) {
            found = qintptr(fd);
            break;
        }
    }
    ::closedir(fds);
    return found;
}

void NoDelay(qintptr socket)
{
    if (socket == kNoSocket)
        return;
    const int on = 1;
    ::setsockopt(int(socket), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void QuickAck(qintptr socket)
{
    if (socket == kNoSocket)
        return;
    const int on = 1;
    ::setsockopt(int(socket), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

} // namespace TcpTuning
