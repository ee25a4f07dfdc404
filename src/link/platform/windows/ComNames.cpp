#include "ComNames.h"

#include "model/platform/windows/SystemErrorText.h"

#include <QRegularExpression>

#include <windows.h>

#include <vector>

namespace ComNames {

namespace {

const QLatin1String kDevicePrefix("\\\\.\\");

const QRegularExpression& ComPattern()
{
    static const QRegularExpression com(QStringLiteral("^com([0-9]+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return com;
}

} // namespace

QString Plain(const QString& name)
{
    QString plain = name.trimmed();
    if (plain.startsWith(kDevicePrefix))
        plain = plain.mid(kDevicePrefix.size());
    if (const QRegularExpressionMatch m = ComPattern().match(plain); m.hasMatch())
        return QStringLiteral("COM") + m.captured(1);
    return plain;
}

std::wstring DevicePath(const QString& name)
{
    return (kDevicePrefix + Plain(name)).toStdWString();
}

QStringList Registered()
{
    QStringList ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return ports;
    DWORD count = 0, longestName = 0, longestData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                         &longestName, &longestData, nullptr, nullptr) == ERROR_SUCCESS) {
        std::vector<wchar_t> name(longestName + 1);
        std::vector<BYTE> data(longestData + sizeof(wchar_t));
        for (DWORD i = 0; i < count && i < 256; ++i) {
            DWORD nameSize = DWORD(name.size());
            DWORD dataSize = DWORD(data.size() - sizeof(wchar_t));
            DWORD type = 0;
            if (RegEnumValueW(key, i, name.data(), &nameSize, nullptr, &type, data.data(),
                              &dataSize) != ERROR_SUCCESS ||
                type != REG_SZ)
                continue;
            // Registry strings need not end in a terminator.
            const QString port = QString::fromWCharArray(reinterpret_cast<wchar_t*>(data.data()),
                                                         int(dataSize / sizeof(wchar_t)))
                                     .section(QChar(0), 0, 0)
                                     .trimmed();
            if (!port.isEmpty())
                ports << port;
        }
    }
    RegCloseKey(key);
    return ports;
}

QString Target(const QString& name)
{
    const std::wstring plain = Plain(name).toStdWString();
    wchar_t target[1024];
    const DWORD n = QueryDosDeviceW(plain.c_str(), target, DWORD(std::size(target)));
    if (n == 0)
        return QString();
    // The first of the names it leads to.
    return QString::fromWCharArray(target);
}

bool IsComName(const QString& name)
{
    return ComPattern().match(Plain(name)).hasMatch();
}

bool LooksSerial(const QString& name)
{
    const QString plain = Plain(name);
    if (IsComName(plain))
        return true;
    for (const QString& listed : Registered())
        if (listed.compare(plain, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::wstring HolderObject(const QString& name)
{
    QString device = Target(name);
    if (device.isEmpty())
        device = Plain(name).toUpper();
    // A kernel object's name holds no backslash but its namespace's.
    device.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return (QStringLiteral("Global\\dravo-configurator-port-") + device).toStdWString();
}

PortStatus StatusOfOpenError(unsigned long error, const QString& name)
{
    PortStatus status;
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
        status.state = PortState::Busy;
        status.holderHidden = true;
        break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_UNIT:
    case ERROR_NOT_READY:
    case ERROR_DEVICE_NOT_CONNECTED:
        if (Target(name).isEmpty()) {
            status.state = PortState::NotFound;
            status.name = name;
        } else {
            status.state = PortState::Vanished;
        }
        break;
    default:
        status.state = PortState::Failed;
        break;
    }
    status.systemError = SystemErrorText(error);
    return status;
}

} // namespace ComNames
