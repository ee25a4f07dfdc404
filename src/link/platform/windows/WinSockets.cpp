#include "WinSockets.h"

#include <winsock2.h>

bool StartWinsock()
{
    // Never cleaned up: sockets live until the process ends.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
