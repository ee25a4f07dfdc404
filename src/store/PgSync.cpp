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
    // The first call sees to the schema and ends a rest; the others go on
    // as long as it answers.
    CPgStore::Ask ask = CPgStore::Ask::Anew;
    const auto send = [&](const std::function<CResult(QSqlDatabase)>& work) {
        const CResult sent = m_Database->WithDatabase(ask, work);
        ask = CPgStore::Ask::Usual;
        return sent;
    };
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
        // A damaged journal file stays out, as an unreadable copy does.
        const QList<CWriteIntent> intents = m_Local.FileJournal().List(unit).Value();
        if (rows.isEmpty() && intents.isEmpty())
            continue;
        const CResult sent = send([&](QSqlDatabase db) -> CResult {
            const CResultOf<int> inserted = copies.Insert(db, rows, CPgCopies::Reads::Past);
            if (!inserted)
                return inserted;
            // After the copies: an intent's unit row is there by then.
            const CResultOf<int> put = CPgJournal::Put(db, intents);
            if (!put)
                return put;
            synced.copies += inserted.Value();
            synced.intents += put.Value();
            return CResult();
        });
        if (!sent)
            return {synced, CResult::Failed(sent.Message())};
    }
    const CResult sent = send([&](QSqlDatabase db) -> CResult {
        const CResultOf<int> inserted = m_Database->Records().Insert(db, m_Local.Records());
        synced.records = inserted.Value();
        return inserted;
    });
    if (!sent)
        return {synced, CResult::Failed(sent.Message())};
    return synced;
}
