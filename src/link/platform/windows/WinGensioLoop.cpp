// libgensio's event loop on Windows: its own, on Windows' waits.

#include "link/platform/GensioLoop.h"

// Its header takes Windows' types as given.
#include <windows.h>

#include <gensio/gensio_win.h>

int AllocateGensioLoop(gensio_os_funcs** loop)
{
    return gensio_win_funcs_alloc(loop);
}

long long GensioLoopSocket(gensio_os_funcs*)
{
    // The Windows loop keeps its sockets to itself: the connection's is
    // found by its ports (TcpTuning::FindSocket).
    return -1;
}
