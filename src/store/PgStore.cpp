#include "PgStore.h"

#include "FileShortage.h"
#include "PgConnection.h"
#include "PgHistory.h"

#include "model/ParamDravo.h"

#include <QCoreApplication>

CPgStore::CPgStore(CPgAddress address, SensorCatalog sensors, int boundMs)
    : m_Address(std::move(address)), m_BoundMs(boundMs), m_Copies(std::move(sensors))
{
}

CPgStore::Failed CPgStore::Failure(const CPgConnection& connection, const CResult& failed) const
{
    // What the cut connection said after the bound is no reason of its own.
    if (connection.TimedOut())
        return {CResult::Failed(QCoreApplication::translate(
                                    "PgStore", "База данных %1 не отвечает: нет ответа за %2 с")
                                    .arg(Where())
                                    .arg(m_BoundMs / 1000.0),
                                CReporter::Kind::Warning),
                true};
    if (connection.Opened())
        return {CResult::Failed(
                    QCoreApplication::translate("PgStore", "База данных %1 не приняла данные: %2")
                        .arg(Where(), failed.Message()),
                    CReporter::Kind::Warning),
                false};
    // This program's own lack of descriptors: the database was never asked.
    if (IsFileShortage(connection.Opened().Message()))
        return {CResult::Failed(QCoreApplication::translate(
                                    "PgStore", "База данных %1 не спрошена: слишком много "
                                               "открытых файлов")
                                    .arg(Where()),
                                CReporter::Kind::Warning),
                false};
    return {CResult::Failed(QCoreApplication::translate("PgStore", "База данных %1 не отвечает: %2")
                                .arg(Where(), failed.Message()),
                            CReporter::Kind::Warning),
            true};
}

CResultOf<int> CPgStore::WithDatabase(Ask ask,
                                      const std::function<CResult(QSqlDatabase)>& work) const
{
    return WithConnection(ask, [&](const CPgConnection& connection) -> CResult {
        return work ? work(connection.Database()) : CResult();
    });
}

CResultOf<int>
CPgStore::WithConnection(Ask ask, const std::function<CResult(const CPgConnection&)>& work) const
{
    if (ask == Ask::Usual)
        if (const CResult resting = m_Backoff.Resting(); !resting)
            return {0, resting};
    const CPgConnection connection(m_Address, m_BoundMs);
    CResultOf<int> schema = {0, connection.Opened()};
    if (schema) {
        if (ask == Ask::Usual && m_Schema.load() == kSchemaVersion)
            schema = kSchemaVersion;
        else if (schema = PgSchema::Ensure(connection.Database()); schema)
            m_Schema.store(schema.Value());
    }
    CResult done = schema;
    if (done && work)
        done = work(connection);
    if (!done) {
        const Failed failure = Failure(connection, done);
        // Only a database that did not answer is left alone: one that refused
        // this call's data answers the next, and this program's own lack of
        // descriptors says nothing about it.
        if (failure.unanswered)
            m_Backoff.NoteDown(failure.result);
        return {schema.Value(), failure.result};
    }
    if (ask == Ask::Anew)
        m_Backoff.NoteUp();
    return schema;
}

CResult CPgStore::KeepAt(const CParamDravo& image, Origin origin, const QDateTime& utc) const
{
    const QByteArray bytes(reinterpret_cast<const char*>(image.data()), CParamDravo::Size);
    return WithDatabase(Ask::Usual, [&](QSqlDatabase db) -> CResult {
        return m_Copies.Insert(db, {m_Copies.MakeRow(bytes, origin, utc)}, CPgCopies::Reads::Now);
    });
}

CResult CPgStore::AppendRecord(const Record& record) const
{
    return WithDatabase(Ask::Usual,
                        [&](QSqlDatabase db) -> CResult { return m_Records.Insert(db, {record}); });
}

CResultOf<QStringList> CPgStore::StoredUnits() const
{
    QStringList units;
    const CResult asked = WithDatabase(Ask::Usual, [&](QSqlDatabase db) -> CResult {
        const CResultOf<QStringList> listed = CPgCopies::Units(db);
        units = listed.Value();
        return listed;
    });
    return {asked ? units : QStringList(), asked};
}

CResultOf<QList<IStore::Copy>> CPgStore::History(const QString& unit) const
{
    QList<Copy> copies;
    const CResult asked = WithDatabase(Ask::Usual, [&](QSqlDatabase db) -> CResult {
        const CResultOf<QList<Copy>> listed = CPgCopies::List(db, unit);
        copies = listed.Value();
        return listed;
    });
    return {asked ? copies : QList<Copy>(), asked};
}

CResultOf<bool> CPgStore::ListHistory(const QString& unit, const Lister& to) const
{
    bool known = false;
    const CResult asked = WithConnection(Ask::Usual, [&](const CPgConnection& c) -> CResult {
        const CResultOf<bool> listed = PgHistory::List(c, unit, to);
        known = listed.Value();
        return listed;
    });
    return {known, asked};
}

CResultOf<int> CPgStore::Check() const
{
    const CResultOf<int> asked = WithDatabase(Ask::Anew, nullptr);
    if (!asked)
        return {0, CResult::Failed(asked.Message())};
    return asked;
}
