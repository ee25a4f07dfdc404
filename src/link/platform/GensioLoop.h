#pragma once

struct gensio_os_funcs;

// A new libgensio event loop of this system's kind (selector based on POSIX,
// Windows' own there), served by one thread at a time; the library's error,
// or 0.
int AllocateGensioLoop(gensio_os_funcs** loop);

// The socket the loop's connection last handed to the loop to watch (a
// loop serves one connection at a time); -1 where the loop cannot tell. The
// library does not hand a connection's socket out itself.
long long GensioLoopSocket(gensio_os_funcs* loop);
