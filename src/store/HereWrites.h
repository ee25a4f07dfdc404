#pragma once

#include "model/Store.h"

#include <QList>
#include <QMap>
#include <QString>

class CBackupStore;

// The writes of the journal kept in this station's folder (while a store did
// not take them), merged into the store's listing as it comes: each where
// its time puts it among its unit's rows, one that the store lists too given
// once with the later of its records (CFallbackJournal's rule) and the file
// that holds it here, and the units the store does not list after all of
// the store's.
class CHereWrites
{
public:
    // `unit`: the listing's (empty: every unit); `to` gets the writes.
    CHereWrites(const CBackupStore& local, const QString& unit, const IStore::Lister& to);

    // The store's next row is of `unit` at `time`: the writes kept here that
    // come before it go first (those of the same time too, before a copy:
    // `sameTimeToo`).
    void Before(const QString& unit, const QDateTime& time, bool sameTimeToo);
    // A write the store lists, with this station's record of it if any.
    void Write(const CWriteIntent& write, const QString& file);
    // The rest of them, once the store has listed all it had.
    void Rest();
    // Whether any write of the listing's unit is kept here.
    bool Known() const { return m_Known; }

private:
    void Give(const CWriteIntent& write) const;
    void Flush(const QString& unit);

    const CBackupStore& m_Local;
    const IStore::Lister& m_To;
    QMap<QString, QList<CWriteIntent>> m_Writes; // by unit, each oldest first
    QString m_Current;
    bool m_Known = false;
};
