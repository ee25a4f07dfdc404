#pragma once

#include <memory>

struct SigpipeGuardState;

// A write to a connection that the peer has reset raises SIGPIPE on POSIX,
// which would end the program. While a guard lives, the signal is held
// blocked on this thread, and taken off the thread if it came, whatever the
// program has set for it. Where there is no such signal, a guard does nothing.
class CSigpipeGuard
{
public:
    CSigpipeGuard();
    ~CSigpipeGuard();
    CSigpipeGuard(const CSigpipeGuard&) = delete;
    CSigpipeGuard& operator=(const CSigpipeGuard&) = delete;

private:
    std::unique_ptr<SigpipeGuardState> m_State;
};
