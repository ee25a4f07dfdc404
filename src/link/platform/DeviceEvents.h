#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;

// The system's own word that a serial device may have come or gone: the
// kernel's tty events through libudev on Linux, WM_DEVICECHANGE on Windows.
// What changed is read from the port list afterwards; an event only says
// when to look.
class IDeviceEvents
{
public:
    virtual ~IDeviceEvents() = default;
    // Where the events come from, for a log: "udev", "kernel", ...
    virtual QString Source() const = 0;
};

// Starts listening: `changed` is called on `context`'s thread, from its
// event loop, after each event. Nothing when the system gives no events
// here (the poll of the port list still finds every change).
std::unique_ptr<IDeviceEvents> WatchDeviceEvents(QObject* context, std::function<void()> changed);
