// The standard streams on POSIX: isatty() and the terminal's window size.

#include "link/platform/Console.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace Console {

bool IsTerminal(FILE* stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

int Columns(FILE* stream)
{
    winsize ws{};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
        return ws.ws_col;
    return 0;
}

int Rows(FILE* stream)
{
    winsize ws{};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0)
        return ws.ws_row;
    return 0;
}

int Descriptor(FILE* stream)
{
    return ::fileno(stream);
}

void Prepare() {}

} // namespace Console
