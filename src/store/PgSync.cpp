#include "PgSync.h"

#include "FallbackStore.h"
#include "PgStore.h"

#include "model/ParamDravo.h"

CPgSync::CPgSync(std::shared_ptr<const CPgStore> database, CBackupStore local)
    : m_Database(std::move(database)), m_Local(std::move(local))
{
}

std::optional<CPgSync> CPgSync::Of(const std::shared_ptr<const IStore>& store)
{
    const auto* fallback = dynamic_cast<const CFallbackStore*>(store.get());
    if (!fallback)
        return std::nullopt;
    auto database = std::dynamic_pointer_cast<const CPgStore>(fallback->Primary());
    if (!database)
        return std::nullopt;
    return CPgSync(std::move(database), fallback->Local());
}

QString CPgSync::To() const
{
    return m_Database->Where();
}

CResultOf<CPgSync::Synced> CPgSync::Run() const
{
    Synced synced;
    const CPgCopies& copies = m_Database->Copies();
    const CResult sent =
        m_Database->WithDatabase(CPgStore::Ask::Anew, [&](QSqlDatabase db) -> CResult {
            for (const QString& unit : m_Local.Units()) {
                QList<CPgCopies::Row> rows;
                const CResultOf<QList<IStore::Copy>> local = m_Local.History(unit);
                for (const IStore::Copy& c : local.Value()) {
                    if (c.image.size() != CParamDravo::Size) {
                        ++synced.unreadable;
                        continue;
                    }
                    rows.append(copies.MakeRow(c.image, c.origin, c.time, c.seenLast));
                }
                const CResultOf<int> inserted = copies.Insert(db, rows, CPgCopies::Reads::Past);
                if (!inserted)
                    return inserted;
                synced.copies += inserted.Value();
            }
            const CResultOf<int> inserted = m_Database->Records().Insert(db, m_Local.Records());
            synced.records = inserted.Value();
            return inserted;
        });
    if (!sent)
        return {synced, CResult::Failed(sent.Message())};
    return synced;
}
