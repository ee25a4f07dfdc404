#pragma once

#include "model/Result.h"
#include "model/SensorCatalog.h"
#include "model/Store.h"

#include <QString>

#include <memory>

// Which store a program uses: --store, else $DRAVO_STORE, else (the window)
// the choice kept in its settings (CWindowSettings), else the file store.
namespace StoreChoice {

// The text that names the store: the first of these that is not empty.
QString Choose(const QString& option, const QString& stored = QString());

// The store `address` names: empty for the file store in `backupDir`, a folder
// for the file store there, postgresql://... for a database with the file
// store in `backupDir` behind it (CFallbackStore). Fails, saying why, for an
// address that is not one. `sensors` names the sensor of each copy a
// database keeps.
CResultOf<std::shared_ptr<IStore>> Open(const QString& address, const QString& backupDir,
                                        const SensorCatalog& sensors);

} // namespace StoreChoice
