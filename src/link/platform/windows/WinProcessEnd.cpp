// The end of a process on Windows, once main() has torn down what is its own:
// the C runtime's streams flushed and the console given back, then the
// process ended without the libraries' own unloading, which can wait for
// ever (see ProcessEnd.h). Files and the registry have been closed and
// written by then.

#include "ConsoleRestore.h"
#include "link/platform/ProcessEnd.h"

#include <cstdio>
#include <windows.h>

void EndProcess(int status)
{
    std::fflush(nullptr);
    RestoreConsole();
    TerminateProcess(GetCurrentProcess(), UINT(status));
    ExitProcess(UINT(status));
}
