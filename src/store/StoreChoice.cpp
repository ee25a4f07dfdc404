#include "StoreChoice.h"

#include "FallbackStore.h"
#include "PgAddress.h"
#include "PgStore.h"

#include "store/BackupStore.h"

#include <QDir>

namespace StoreChoice {

QString Choose(const QString& option, const QString& stored)
{
    if (!option.trimmed().isEmpty())
        return option.trimmed();
    const QString environment = qEnvironmentVariable("DRAVO_STORE").trimmed();
    if (!environment.isEmpty())
        return environment;
    return stored.trimmed();
}

CResultOf<std::shared_ptr<IStore>> Open(const QString& address, const QString& backupDir,
                                        const SensorCatalog& sensors)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return std::shared_ptr<IStore>(std::make_shared<CBackupStore>(backupDir));
    if (!CPgAddress::Looks(text))
        return std::shared_ptr<IStore>(std::make_shared<CBackupStore>(QDir(text).absolutePath()));
    const CResultOf<CPgAddress> database = CPgAddress::Parse(text);
    if (!database)
        return {nullptr, database};
    // A database that does not answer never fails a read or a write: the
    // copies wait in the station's folder.
    return std::shared_ptr<IStore>(std::make_shared<CFallbackStore>(
        std::make_shared<CPgStore>(database.Value(), sensors), CBackupStore(backupDir)));
}

} // namespace StoreChoice
