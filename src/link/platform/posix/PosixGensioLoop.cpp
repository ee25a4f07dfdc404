// libgensio's event loop on POSIX: its selector with a loop of its own.

#include "link/platform/GensioLoop.h"

#include <gensio/gensio_unix.h>

int AllocateGensioLoop(gensio_os_funcs** loop)
{
    // No wake-up signal: a loop is served by one thread at a time.
    return gensio_unix_funcs_alloc(nullptr, 0, loop);
}
