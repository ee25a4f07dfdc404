// Name resolution on POSIX: getaddrinfo() for a stream socket.

#include "link/platform/NameLookup.h"

#include <netdb.h>
#include <sys/socket.h>

CResult ResolveHost(const QString& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rv = ::getaddrinfo(host.toLatin1().constData(), nullptr, &hints, &found);
    if (found)
        ::freeaddrinfo(found);
    if (rv != 0)
        return CResult::Failed(QString::fromLocal8Bit(::gai_strerror(rv)));
    return CResult();
}
