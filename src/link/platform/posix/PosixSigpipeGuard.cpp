// SIGPIPE held on the calling thread with pthread_sigmask, and a pending one
// taken off with sigtimedwait.

#include "link/platform/SigpipeGuard.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>

struct SigpipeGuardState
{
    sigset_t pipe;
    sigset_t old;
    bool wasPending = false;
};

CSigpipeGuard::CSigpipeGuard() : m_State(std::make_unique<SigpipeGuardState>())
{
    SigpipeGuardState& s = *m_State;
    sigemptyset(&s.pipe);
    sigaddset(&s.pipe, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    s.wasPending = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &s.pipe, &s.old);
}

CSigpipeGuard::~CSigpipeGuard()
{
    SigpipeGuardState& s = *m_State;
    if (!s.wasPending) {
        sigset_t pending;
        sigemptyset(&pending);
        if (::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
            const timespec none{0, 0};
            while (::sigtimedwait(&s.pipe, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &s.old, nullptr);
}
