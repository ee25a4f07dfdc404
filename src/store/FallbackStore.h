#pragma once

#include "FallbackJournal.h"

#include "model/Store.h"
#include "store/BackupStore.h"

#include <memory>

// A store that may not answer (a plant's database) with this station's
// folder behind it, so that it never fails a read or a write: a copy or a
// record it could not take is kept in the folder with one warning that says
// so, under the time it was meant for, for `dravo-cli store sync` (CPgSync)
// to send later; a list it could not give is the folder's, with a warning.
// Its journal of writes likewise (CFallbackJournal). Check and Where are the
// store's own.
class CFallbackStore final : public IStore
{
public:
    CFallbackStore(std::shared_ptr<const IStore> primary, CBackupStore local);
    // Its journal works on this object.
    CFallbackStore(const CFallbackStore&) = delete;
    CFallbackStore& operator=(const CFallbackStore&) = delete;

    const std::shared_ptr<const IStore>& Primary() const { return m_Primary; }
    const CBackupStore& Local() const { return m_Local; }

    QString Where() const override { return m_Primary->Where(); }
    CResult KeepAt(const CParamDravo& image, Origin origin, const QDateTime& utc) const override;
    CResult AppendRecord(const Record& record) const override;
    CResultOf<QStringList> StoredUnits() const override;
    CResultOf<QList<Copy>> History(const QString& unit) const override;
    // The store's listing, with the writes of the journal kept here merged
    // in (CFallbackJournal's rule); this station's own when the store gives
    // nothing.
    CResultOf<bool> ListHistory(const QString& unit, const Lister& to) const override;
    CResultOf<int> Check() const override { return m_Primary->Check(); }
    QString WhileDown() const override;
    const IWriteJournal* Journal() const override { return &m_Journal; }

    // The one warning of a copy, record or journal entry kept here instead;
    // `failure` says why, `saved` how keeping it here went.
    CResult KeptHere(const CResult& failure, const CResult& saved) const;

private:
    // The warning of a list of this station's copies instead.
    static CResult ListedHere(const CResult& failure);

    std::shared_ptr<const IStore> m_Primary;
    CBackupStore m_Local;
    CFallbackJournal m_Journal{*this};
};
