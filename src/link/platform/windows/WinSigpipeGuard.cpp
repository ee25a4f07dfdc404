// Windows has no SIGPIPE: a write to a reset connection fails with an error
// and ends nothing. The guard holds nothing.

#include "link/platform/SigpipeGuard.h"

struct SigpipeGuardState
{
};

CSigpipeGuard::CSigpipeGuard() = default;

CSigpipeGuard::~CSigpipeGuard() = default;
