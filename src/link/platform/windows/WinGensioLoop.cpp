// libgensio's event loop on Windows: its own, on Windows' waits.

#include "link/platform/GensioLoop.h"

// Its header takes Windows' types as given.
#include <windows.h>

#include <gensio/gensio_win.h>

int AllocateGensioLoop(gensio_os_funcs** loop)
{
    return gensio_win_funcs_alloc(loop);
}
