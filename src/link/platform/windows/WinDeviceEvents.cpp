// Device events on Windows: WM_DEVICECHANGE at a hidden top-level window of
// our own on the listener's thread, which Qt's event loop serves with every
// other window of the thread. Windows broadcasts the arrival and removal of
// COM ports (DBT_DEVTYP_PORT) to top-level windows, and the window also
// registers for the COM port interface, which USB adapters announce. A
// console program gets them the same way: the window needs no console.

#include "link/platform/DeviceEvents.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <windows.h>

// After windows.h, whose types it uses.
#include <dbt.h>

namespace {

const wchar_t kWindowClass[] = L"DravoDeviceEvents";
// {86E0D1E0-8089-11D0-9CE4-08003E301F73}: GUID_DEVINTERFACE_COMPORT.
const GUID kComPortInterface = {
    0x86e0d1e0, 0x8089, 0x11d0, {0x9c, 0xe4, 0x08, 0x00, 0x3e, 0x30, 0x1f, 0x73}};

struct Listener
{
    QPointer<QObject> context;
    std::function<void()> changed;
};

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICECHANGE &&
        (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) && lParam) {
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
        auto* listener = reinterpret_cast<Listener*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (listener && listener->context &&
            (header->dbch_devicetype == DBT_DEVTYP_PORT ||
             header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE))
            // Told from the event loop, not from inside the window's message.
            QMetaObject::invokeMethod(listener->context, listener->changed, Qt::QueuedConnection);
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class CWinDeviceEvents final : public IDeviceEvents
{
public:
    ~CWinDeviceEvents() override
    {
        if (m_Registration)
            UnregisterDeviceNotification(m_Registration);
        if (m_Window)
            DestroyWindow(m_Window);
    }

    bool Start(QObject* context, std::function<void()> changed)
    {
        m_Listener.context = context;
        m_Listener.changed = std::move(changed);
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = kWindowClass;
        // Registered once per process; a second registration fails harmlessly.
        RegisterClassExW(&wc);
        // Top-level (not message-only), hidden: broadcasts reach only
        // top-level windows.
        m_Window = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0,
                                   nullptr, nullptr, instance, nullptr);
        if (!m_Window)
            return false;
        SetWindowLongPtrW(m_Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_Listener));
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = kComPortInterface;
        // Without it the broadcasts still come: no failure.
        m_Registration =
            RegisterDeviceNotificationW(m_Window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
        return true;
    }

    QString Source() const override { return QStringLiteral("WM_DEVICECHANGE"); }

private:
    Listener m_Listener;
    HWND m_Window = nullptr;
    HDEVNOTIFY m_Registration = nullptr;
};

} // namespace

std::unique_ptr<IDeviceEvents> WatchDeviceEvents(QObject* context, std::function<void()> changed)
{
    auto events = std::make_unique<CWinDeviceEvents>();
    if (!events->Start(context, std::move(changed)))
        return nullptr;
    return events;
}
