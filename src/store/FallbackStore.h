#pragma once

#include "model/Store.h"
#include "store/BackupStore.h"

#include <memory>

// A store that may not answer (a plant's database) with this station's
// folder behind it, so that it never fails a read or a write: a copy or a
// record it could not take is kept in the folder with one warning that says
// so, under the time it was meant for, for `dravo-cli store sync` (CPgSync)
// to send later; a list it could not give is the folder's, with a warning.
// Check and Where are the store's own.
class CFallbackStore final : public IStore
{
public:
    CFallbackStore(std::shared_ptr<const IStore> primary, CBackupStore local);

    const std::shared_ptr<const IStore>& Primary() const { return m_Primary; }
    const CBackupStore& Local() const { return m_Local; }

    QString Where() const override { return m_Primary->Where(); }
    CResult KeepAt(const CParamDravo& image, Origin origin, const QDateTime& utc) const override;
    CResult AppendRecord(const Record& record) const override;
    CResultOf<QStringList> StoredUnits() const override;
    CResultOf<QList<Copy>> History(const QString& unit) const override;
    CResultOf<int> Check() const override { return m_Primary->Check(); }
    QString WhileDown() const override;

private:
    // The warning of a copy or record kept here instead; `failure` says why.
    CResult KeptHere(const CResult& failure, const CResult& saved) const;
    // The warning of a list of this station's copies instead.
    static CResult ListedHere(const CResult& failure);

    std::shared_ptr<const IStore> m_Primary;
    CBackupStore m_Local;
};
