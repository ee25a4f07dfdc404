#include "store/SocketCut.h"

#include <sys/socket.h>

void CutSocket(qintptr socket)
{
    ::shutdown(int(socket), SHUT_RDWR);
}
