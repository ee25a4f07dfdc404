#include "WindowSettings.h"

#include "model/NetPortList.h"

#include <QSettings>

namespace {

const char kLanguageKey[] = "language";
const char kNetPortsKey[] = "networkPorts";
const char kStoreKey[] = "store";

QSettings Settings()
{
    return QSettings(QStringLiteral("dravo-configurator"), QStringLiteral("dravo-configurator"));
}

} // namespace

QString CWindowSettings::Language() const
{
    return Settings().value(QLatin1String(kLanguageKey)).toString();
}

void CWindowSettings::SetLanguage(Language::Code code)
{
    QSettings settings = Settings();
    settings.setValue(QLatin1String(kLanguageKey), Language::Name(code));
    settings.sync();
}

QStringList CWindowSettings::NetPorts() const
{
    return NetPortList::Cleaned(Settings().value(QLatin1String(kNetPortsKey)).toStringList());
}

void CWindowSettings::SetNetPorts(const QStringList& ports)
{
    QSettings settings = Settings();
    const QStringList list = NetPortList::Cleaned(ports);
    if (list.isEmpty())
        settings.remove(QLatin1String(kNetPortsKey));
    else
        settings.setValue(QLatin1String(kNetPortsKey), list);
    settings.sync();
}

QString CWindowSettings::StoreAddress() const
{
    return Settings().value(QLatin1String(kStoreKey)).toString();
}

void CWindowSettings::SetStoreAddress(const QString& address)
{
    QSettings settings = Settings();
    if (address.trimmed().isEmpty())
        settings.remove(QLatin1String(kStoreKey));
    else
        settings.setValue(QLatin1String(kStoreKey), address.trimmed());
    settings.sync();
}
