// Stops on Windows. A console program gets Ctrl-C, Ctrl-Break and the
// console's close through its control handler, which runs on a thread of
// its own: Ctrl-C and Ctrl-Break are held as long as the handler likes; for
// the close, Windows ends the process about 5 seconds after the handler was
// called whatever it returns, so the handler holds on until the program
// ends by itself (a write that runs is finished if it can be in that time;
// the write journal covers the rest). A window program gets logoff and
// shutdown as WM_QUERYENDSESSION at a hidden top-level window of the
// channel: while an image is written it asks Windows to wait
// (ShutdownBlockReasonCreate) and ends as Exit once the write is over.
//
// The stops are told as the POSIX numbers StopSignals knows: Ctrl-C and
// Ctrl-Break as an interrupt (a second one ends the program at once), the
// console's close as a hang-up, logoff and shutdown as a termination.

#include "ConsoleRestore.h"
#include "link/StopSignals.h"
#include "link/platform/StopSource.h"

#include <QCoreApplication>
#include <QObject>
#include <QWinEventNotifier>

#include <atomic>
#include <windows.h>

namespace {

// What a Ctrl-C ends a console program with by default.
constexpr UINT kControlCExit = 0xC000013A;
const wchar_t kSessionWindowClass[] = L"DravoSession";

void (*s_OnStop)(int) = nullptr;
// Set by the handler, waited for by the event loop's notifier.
HANDLE s_Event = nullptr;
std::atomic<bool> s_Listening{false};

BOOL WINAPI OnConsoleEvent(DWORD type)
{
    int stop = 0;
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        stop = StopSignals::kInterrupt;
        break;
    case CTRL_CLOSE_EVENT:
        stop = StopSignals::kHangUp;
        break;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        stop = StopSignals::kTerminate;
        break;
    default:
        return FALSE;
    }
    if (s_OnStop)
        s_OnStop(stop);
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT)
        return TRUE;
    // Returning would end the process now: it ends once the program has
    // finished what it holds, or when Windows stops waiting.
    Sleep(INFINITE);
    return TRUE;
}

// The text Windows shows beside the program while it asks to wait.
std::wstring BlockReason()
{
    return QCoreApplication::translate("StopSignals",
                                       "Идёт запись настроек в прибор: программа закроется, как "
                                       "только запись закончится.")
        .toStdWString();
}

LRESULT CALLBACK SessionWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_QUERYENDSESSION: {
        if (s_OnStop)
            s_OnStop(StopSignals::kTerminate);
        if (!StopSignals::WriteInProgress())
            return TRUE;
        ShutdownBlockReasonCreate(hwnd, BlockReason().c_str());
        return FALSE;
    }
    case WM_ENDSESSION:
        // Ending all the same (the user chose to): the write that runs gets
        // what time is left before the process is ended.
        if (wParam)
            while (StopSignals::WriteInProgress())
                Sleep(20);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// A hidden top-level window for the session's messages, which only
// top-level windows get.
void MakeSessionWindow(QObject* context)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = SessionWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kSessionWindowClass;
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kSessionWindowClass, L"", WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, instance, nullptr);
    if (window)
        QObject::connect(context, &QObject::destroyed, [window] { DestroyWindow(window); });
}

} // namespace

namespace StopSource {

void Install(void (*onStop)(int))
{
    s_OnStop = onStop;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void EndAsDefault(int)
{
    RestoreConsole();
    ExitProcess(kControlCExit);
}

void WriteError(const char* bytes, int size)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes, DWORD(size), &written, nullptr);
}

bool OpenChannel(QObject* context, std::function<void()> onStop)
{
    if (!s_Event)
        s_Event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!s_Event)
        return false;
    if (!context)
        return true;
    auto* notifier = new QWinEventNotifier(s_Event, context);
    QObject::connect(notifier, &QWinEventNotifier::activated, context,
                     [onStop = std::move(onStop)] {
                         if (onStop)
                             onStop();
                     });
    MakeSessionWindow(context);
    s_Listening = true;
    return true;
}

void TellChannel(int)
{
    if (s_Listening.load() && s_Event)
        SetEvent(s_Event);
}

} // namespace StopSource
