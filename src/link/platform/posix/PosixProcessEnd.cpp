// The end of a process on POSIX: exit(), as returning from main() would.

#include "link/platform/ProcessEnd.h"

#include <cstdlib>

void EndProcess(int status)
{
    std::exit(status);
}
