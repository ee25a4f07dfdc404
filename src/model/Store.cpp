#include "Store.h"

#include "Account.h"

#include <QSysInfo>

QString IStore::StationName()
{
    // Set per process, so that two stations can be run on one machine.
    const QString name = qEnvironmentVariable("DRAVO_STATION").trimmed();
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

QString IStore::UserName()
{
    // Asked once: it does not change while the program runs.
    static const QString name = AccountName();
    return name;
}
