// libgensio's event loop on POSIX: its selector with a loop of its own.

#include "link/platform/GensioLoop.h"

#include <gensio/gensio_err.h>
#include <gensio/gensio_os_funcs.h>
#include <gensio/gensio_unix.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

// The selector of libgensio 2.6 keeps its descriptors in a table of
// FD_SETSIZE (1024) chains, and when the highest descriptor registered with
// a loop leaves it, it walks that table down from the descriptor's own
// number to find the next highest. From 1024 up the walk reads past the
// table's end and follows what lies there as a pointer: gensio_close of a
// connection whose socket is numbered 1024 or more crashes. The walk only
// starts for the highest descriptor of the loop, so every loop gets one
// descriptor numbered above any other the process can open, never taken
// out: then no connection's socket is ever the highest.
//
// The descriptor is the read end of a pipe whose write end stays open and is
// never written: it never becomes readable and never hangs up.
int TopDescriptor()
{
    static const int top = [] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return -1;
        // Below the table's size every number is a chain of its own.
        if (limit.rlim_cur <= FD_SETSIZE)
            return -1;
        int ends[2];
        if (::pipe(ends) != 0)
            return -1;
        ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
        // The highest number free: the soft limit's last, or below it where
        // descriptors inherited from the parent already sit.
        int high = -1;
        for (rlim_t n = limit.rlim_cur - 1; high < 0 && n > limit.rlim_cur - 64; --n)
            high = ::fcntl(ends[0], F_DUPFD_CLOEXEC, int(n));
        ::close(ends[0]);
        return high;
    }();
    return top;
}

// The library's own registration of a descriptor, wrapped so that a loop
// remembers the last one handed to it (in the loop's other_data, which the
// library leaves to its users).
using SetHandlers = int (*)(gensio_iod*, void*, void (*)(gensio_iod*, void*),
                            void (*)(gensio_iod*, void*), void (*)(gensio_iod*, void*),
                            void (*)(gensio_iod*, void*));
SetHandlers g_SetHandlers = nullptr;

int RememberingSetHandlers(gensio_iod* iod, void* data, void (*read)(gensio_iod*, void*),
                           void (*write)(gensio_iod*, void*), void (*except)(gensio_iod*, void*),
                           void (*cleared)(gensio_iod*, void*))
{
    gensio_os_funcs* o = iod->f;
    const int rv = g_SetHandlers(iod, data, read, write, except, cleared);
    if (rv == 0 && o->iod_get_fd)
        o->other_data = reinterpret_cast<void*>(intptr_t(o->iod_get_fd(iod)) + 1);
    return rv;
}

} // namespace

long long GensioLoopSocket(gensio_os_funcs* loop)
{
    return loop && loop->other_data ? reinterpret_cast<intptr_t>(loop->other_data) - 1 : -1;
}

int AllocateGensioLoop(gensio_os_funcs** loop)
{
    // No wake-up signal: a loop is served by one thread at a time.
    const int rv = gensio_unix_funcs_alloc(nullptr, 0, loop);
    if (rv)
        return rv;
    gensio_os_funcs* o = *loop;
    const int top = TopDescriptor();
    if (top >= 0) {
        gensio_iod* iod = nullptr;
        // Never cleared, never released: the loop lives as long as the program.
        if (o->add_iod(o, GENSIO_IOD_SOCKET, top, &iod) != 0 ||
            o->set_fd_handlers(iod, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
            return GE_NOMEM;
    }
    // Every loop of the library has the same registration: kept once for all.
    if (!g_SetHandlers)
        g_SetHandlers = o->set_fd_handlers;
    if (o->set_fd_handlers == g_SetHandlers)
        o->set_fd_handlers = RememberingSetHandlers;
    return 0;
}
