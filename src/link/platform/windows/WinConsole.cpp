// The standard streams on Windows: a console is what takes console modes
// (GetConsoleMode); a live line needs its escape sequences understood
// (ENABLE_VIRTUAL_TERMINAL_PROCESSING, Windows 10 and later), and Cyrillic
// needs the console's output code page to be UTF-8, which is what the
// programs print. Both are set for the run and given back at its end.

#include "ConsoleRestore.h"
#include "link/platform/Console.h"

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

struct Saved
{
    HANDLE handle = nullptr;
    DWORD mode = 0;
    bool changed = false;
};

std::atomic<bool> s_Prepared{false};
UINT s_OutputCodePage = 0;
Saved s_Streams[2];

HANDLE HandleOf(FILE* stream)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

} // namespace

void RestoreConsole()
{
    if (!s_Prepared.exchange(false))
        return;
    for (Saved& saved : s_Streams)
        if (saved.changed)
            SetConsoleMode(saved.handle, saved.mode);
    if (s_OutputCodePage)
        SetConsoleOutputCP(s_OutputCodePage);
}

namespace Console {

bool IsTerminal(FILE* stream)
{
    // A console that draws escape sequences; NUL and files are none, though
    // the C runtime calls NUL a terminal.
    DWORD mode = 0;
    return GetConsoleMode(HandleOf(stream), &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

int Columns(FILE* stream)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(HandleOf(stream), &info))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

int Rows(FILE* stream)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(HandleOf(stream), &info))
        return 0;
    return info.srWindow.Bottom - info.srWindow.Top + 1;
}

int Descriptor(FILE* stream)
{
    return _fileno(stream);
}

void Prepare()
{
    if (s_Prepared.exchange(true))
        return;
    // What the programs print is UTF-8 with "\n" line ends, as on Linux:
    // the C runtime's text mode would turn each line end into "\r\n" in a
    // file or pipe and, in some runtimes, a console's bytes into characters
    // one by one instead of letting the console decode them.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (const UINT page = GetConsoleOutputCP();
        page && page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        s_OutputCodePage = page;
    FILE* streams[2] = {stdout, stderr};
    for (int i = 0; i < 2; ++i) {
        Saved& saved = s_Streams[i];
        saved.handle = HandleOf(streams[i]);
        if (!GetConsoleMode(saved.handle, &saved.mode))
            continue;
        const DWORD wanted =
            saved.mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
        if (wanted != saved.mode && SetConsoleMode(saved.handle, wanted))
            saved.changed = true;
    }
    std::atexit(RestoreConsole);
}

} // namespace Console
