// A connection's socket cut on Windows: shutdown() of Winsock, which ends
// whatever waits on the socket and leaves the socket to its owner.

#include "store/SocketCut.h"

#include <winsock2.h>

void CutSocket(qintptr socket)
{
    ::shutdown(SOCKET(socket), SD_BOTH);
}
