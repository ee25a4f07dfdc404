#pragma once

#include "model/Result.h"
#include "store/BackupStore.h"

#include <QString>

#include <memory>
#include <optional>

class CPgStore;
class IStore;

// `dravo-cli store sync`: what this station's folder holds and its plant's
// database lacks, sent, a unit's copies and journal of writes in one
// transaction each, every one a call of its own within the store's bound. A
// copy is known by its unit, time, origin and SHA-256, a record by its time,
// station and port, an intent by its id (its end sent only where it is later
// than the database's), so that a second run sends nothing. A read copy, and the folder's later
// read of the same bytes, is weighed as a read is kept, against the copy the
// database held at its time: equal, it moves that copy's seen time.
class CPgSync
{
public:
    struct Synced
    {
        int copies = 0;     // copies sent that the database did not have
        int records = 0;    // records sent likewise
        int intents = 0;    // journal entries sent, or their ends, that the database lacked
        int unreadable = 0; // local copy files that could not be read, left out
    };

    CPgSync(std::shared_ptr<const CPgStore> database, CBackupStore local);
    // The sync of a store as StoreChoice opens it: a database with this
    // station's folder behind it; none for any other store.
    static std::optional<CPgSync> Of(const std::shared_ptr<const IStore>& store);

    QString To() const;
    QString From() const { return m_Local.Root(); }

    // Sends it all; fails, saying why, when the database does not answer or
    // does not take it (what was sent before stays sent and is counted).
    CResultOf<Synced> Run() const;

private:
    std::shared_ptr<const CPgStore> m_Database;
    CBackupStore m_Local;
};
