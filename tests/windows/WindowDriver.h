#pragma once

// The Windows tests' hands on a window of another program: found by its
// title, brought to the front, typed at with SendInput as a keyboard would
// (Wine delivers that to the window in front), and the screen kept as a
// picture.

#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QThread>

#include <windows.h>

namespace WindowDriver {

// The visible top-level window titled `title`; nullptr when there is none.
inline HWND Find(const QString& title)
{
    const std::wstring text = title.toStdWString();
    HWND found = FindWindowW(nullptr, text.c_str());
    return found && IsWindowVisible(found) ? found : nullptr;
}

// The visible top-level windows of process `pid`, the main window and any
// message box over it.
inline QList<HWND> WindowsOf(qint64 pid)
{
    struct Look
    {
        DWORD pid;
        QList<HWND> found;
    } look{DWORD(pid), {}};
    EnumWindows(
        [](HWND w, LPARAM data) -> BOOL {
            auto* l = reinterpret_cast<Look*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == l->pid && IsWindowVisible(w))
                l->found.append(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&look));
    return look.found;
}

// One key pressed and let go, with Shift when `shift`.
inline void Key(WORD key, bool shift = false)
{
    INPUT in[4]{};
    int n = 0;
    const auto add = [&](WORD vk, bool up) {
        in[n].type = INPUT_KEYBOARD;
        in[n].ki.wVk = vk;
        in[n].ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ++n;
    };
    if (shift)
        add(VK_SHIFT, false);
    add(key, false);
    add(key, true);
    if (shift)
        add(VK_SHIFT, true);
    SendInput(UINT(n), in, sizeof(INPUT));
    // A key is one message among the window's others: it is given time to
    // reach the window before the next.
    QThread::msleep(120);
}

inline void Keys(WORD key, int times)
{
    for (int i = 0; i < times; ++i)
        Key(key);
}

// `text` typed, letter by letter, as the keyboard layout in force has them.
inline void Type(const QString& text)
{
    for (const QChar c : text) {
        const SHORT vk = VkKeyScanW(wchar_t(c.unicode()));
        Key(LOBYTE(vk), HIBYTE(vk) & 1);
    }
}

inline bool ToFront(HWND window)
{
    return window && SetForegroundWindow(window);
}

// The whole screen, into `path` (PNG).
inline bool Screenshot(const QString& path)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(path, "PNG");
}

} // namespace WindowDriver
