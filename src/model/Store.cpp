#include "Store.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

QString IStore::StationName()
{
    // Set per process, so that two stations can be run on one machine.
    const QString name = qEnvironmentVariable("DRAVO_STATION").trimmed();
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

QString IStore::UserName()
{
    // The account itself, not $USER, which su and sudo leave as it was.
    static const QString name = [] {
        struct passwd entry
        {
        };
        struct passwd* found = nullptr;
        char buffer[4096];
        if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
            return QString::fromLocal8Bit(found->pw_name);
        return QString::number(::geteuid());
    }();
    return name;
}
