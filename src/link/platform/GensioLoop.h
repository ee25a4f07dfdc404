#pragma once

struct gensio_os_funcs;

// A new libgensio event loop of this system's kind (selector based on POSIX,
// Windows' own there), served by one thread at a time; the library's error,
// or 0.
int AllocateGensioLoop(gensio_os_funcs** loop);
