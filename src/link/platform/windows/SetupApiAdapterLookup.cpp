// The adapter behind a COM port on Windows: the Ports class of SetupAPI,
// whose device keys name their port (PortName); the device's maker and
// description as Device Manager shows them, and a USB adapter's own serial
// number from its instance ID. Opens no port.

#include "ComNames.h"
#include "link/platform/AdapterLookup.h"

#include <windows.h>

// After windows.h, whose types it uses.
#include <setupapi.h>

#include <iterator>

namespace {

// {4D36E978-E325-11CE-BFC1-08002BE10318}: the Ports (COM and LPT) class.
const GUID kPortsClass = {
    0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

QString Property(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property)
{
    wchar_t text[512] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type,
                                           reinterpret_cast<BYTE*>(text), sizeof text - 2,
                                           nullptr) ||
        type != REG_SZ)
        return QString();
    return QString::fromWCharArray(text).trimmed();
}

QString PortNameOf(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE)
        return QString();
    wchar_t name[64] = {};
    DWORD size = sizeof name - 2;
    DWORD type = 0;
    const bool ok = RegQueryValueExW(key, L"PortName", nullptr, &type,
                                     reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
                    type == REG_SZ;
    RegCloseKey(key);
    return ok ? QString::fromWCharArray(name).trimmed() : QString();
}

// USB\VID_067B&PID_2303\123456: the last part is the adapter's serial
// number, unless Windows made one up (it has an ampersand then).
QString SerialNumberOf(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    wchar_t id[512] = {};
    if (!SetupDiGetDeviceInstanceIdW(set, &device, id, DWORD(std::size(id) - 1), nullptr))
        return QString();
    const QString instance = QString::fromWCharArray(id);
    if (!instance.startsWith(QLatin1String("USB\\"), Qt::CaseInsensitive))
        return QString();
    const QString last = instance.section(QLatin1Char('\\'), -1);
    return last.contains(QLatin1Char('&')) ? QString() : last;
}

} // namespace

PortAdapter AdapterOf(const QString& path)
{
    PortAdapter adapter;
    const QString port = ComNames::Plain(path);
    HDEVINFO set = SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return adapter;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        if (PortNameOf(set, device).compare(port, Qt::CaseInsensitive) != 0)
            continue;
        const QString maker = Property(set, device, SPDRP_MFG);
        const QString product = Property(set, device, SPDRP_DEVICEDESC);
        // "(Standard port types)" is Windows' maker of its own ports: no maker.
        adapter.description =
            ((maker.startsWith(QLatin1Char('(')) ? QString() : maker) + QLatin1Char(' ') + product)
                .trimmed();
        adapter.serialNumber = SerialNumberOf(set, device);
        break;
    }
    SetupDiDestroyDeviceInfoList(set);
    return adapter;
}
