/*
 * Keeps the user's network port names in the settings, passing them through the same filter when
 * writing and when reading, so that a settings file edited by hand obeys the same limits.
 */
#include "NetPortList.h"

#include <QSettings>

namespace NetPortList {

namespace {

const char kSettingsKey[] = "networkPorts";

// The same settings as the language choice (Language::Store).
QSettings Settings()
{
    return QSettings(QStringLiteral("dravo-configurator"), QStringLiteral("dravo-configurator"));
}

} // namespace

QStringList Cleaned(const QStringList& ports)
{
    QStringList list;
    for (const QString& p : ports) {
        const QString name = p.trimmed();
        // Compared after trimming and with case: " a" and "a" are one entry, "A" is another. Once
        // the list is full, later names are dropped.
        if (!name.isEmpty() && !list.contains(name) && list.size() < kMaxPorts)
            list << name;
    }
    return list;
}

QStringList Stored()
{
    return Cleaned(Settings().value(QString::fromLatin1(kSettingsKey)).toStringList());
}

void Store(const QStringList& ports)
{
    QSettings settings = Settings();
    const QStringList list = Cleaned(ports);
    if (list.isEmpty())
        settings.remove(QString::fromLatin1(kSettingsKey));
    else
        settings.setValue(QString::fromLatin1(kSettingsKey), list);
    settings.sync();
}

} // namespace NetPortList
