#pragma once

#include "Result.h"
#include "WriteIntent.h"

#include <QList>
#include <QString>

// Where every write is recorded before its first block: the store's journal.
// Used from several threads at once, as the store is.
class IWriteJournal
{
public:
    virtual ~IWriteJournal() = default;
    // Records a new intent. The value says whether it is recorded where the
    // next read looks, surviving a crash of the program or a power cut of the
    // station (written through, synced); a warning may come with it either
    // way (kept on this station because the database did not take it).
    virtual CResultOf<bool> Begin(const CWriteIntent& intent) const = 0;
    // Records how it ended: its state, blocks written and end time.
    virtual CResult End(const CWriteIntent& intent) const = 0;
    // The unit's intents that are not resolved (CWriteIntent::Unresolved),
    // oldest first. A journal that could not be asked answers with what it
    // could reach, and a warning.
    virtual CResultOf<QList<CWriteIntent>> Unresolved(const QString& unit) const = 0;
    // Every intent of the unit, resolved or not, oldest first; answers as
    // Unresolved does.
    virtual CResultOf<QList<CWriteIntent>> List(const QString& unit) const = 0;
};
