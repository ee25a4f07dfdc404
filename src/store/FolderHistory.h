#pragma once

#include "model/Result.h"
#include "model/Store.h"

class CBackupStore;

// The file store's history as a listing gives it (IStore::ListHistory), at
// the cost of reading the folders and the copies and nothing more: each
// unit's folder is read once, with the kinds of its files (the copies, the
// journal's files, seen.json only where it is there), each copy once, and
// the station's name asked once for all of them.
class CFolderHistory
{
public:
    explicit CFolderHistory(const CBackupStore& store);

    CResultOf<bool> List(const QString& unit, const IStore::Lister& to) const;

private:
    void ListUnit(const QString& unit, const IStore::Lister& to) const;
    IStore::Listed ListedOf(const QString& unit, const QString& path) const;

    const CBackupStore& m_Store;
    // The folder is this station's own.
    const QString m_Station;
    const QString m_User;
};
