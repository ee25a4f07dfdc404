// Device events on Linux: a netlink monitor on the tty subsystem, read
// through a socket notifier.

#include "link/platform/DeviceEvents.h"

#include <QFileInfo>
#include <QObject>
#include <QSocketNotifier>

#include <libudev.h>

namespace {

class CUdevDeviceEvents final : public IDeviceEvents
{
public:
    ~CUdevDeviceEvents() override
    {
        m_Notifier.reset();
        if (m_Monitor)
            udev_monitor_unref(m_Monitor);
        if (m_Udev)
            udev_unref(m_Udev);
    }

    bool Start(QObject* context, std::function<void()> changed)
    {
        m_Udev = udev_new();
        if (!m_Udev)
            return false;
        // Without udevd nobody relays the events under the "udev" name: listen
        // to the kernel's own then (containers, minimal systems).
        const bool udevd = QFileInfo::exists(QStringLiteral("/run/udev/control"));
        m_Source = udevd ? QStringLiteral("udev") : QStringLiteral("kernel");
        m_Monitor = udev_monitor_new_from_netlink(m_Udev, udevd ? "udev" : "kernel");
        if (!m_Monitor)
            return false;
        if (udev_monitor_filter_add_match_subsystem_devtype(m_Monitor, "tty", nullptr) < 0 ||
            udev_monitor_enable_receiving(m_Monitor) < 0)
            return false;
        m_Notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_Monitor),
                                                       QSocketNotifier::Read);
        QObject::connect(m_Notifier.get(), &QSocketNotifier::activated, context,
                         [this, changed = std::move(changed)] {
                             // Drain what is there; what changed is read from
                             // the list once settled.
                             while (udev_device* dev = udev_monitor_receive_device(m_Monitor))
                                 udev_device_unref(dev);
                             changed();
                         });
        return true;
    }

    QString Source() const override { return m_Source; }

private:
    udev* m_Udev = nullptr;
    udev_monitor* m_Monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_Notifier;
    QString m_Source;
};

} // namespace

std::unique_ptr<IDeviceEvents> WatchDeviceEvents(QObject* context, std::function<void()> changed)
{
    auto events = std::make_unique<CUdevDeviceEvents>();
    if (!events->Start(context, std::move(changed)))
        return nullptr;
    return events;
}
