#include "PgRecords.h"

#include "PgSql.h"

#include <QSqlQuery>

using PgSql::NullableInt;
using PgSql::Text;

CPgRecords::CPgRecords() : m_Station(IStore::StationName()), m_User(IStore::UserName()) {}

CResultOf<int> CPgRecords::Insert(QSqlDatabase db, const QList<IStore::Record>& records) const
{
    int inserted = 0;
    if (records.isEmpty())
        return inserted;
    const CResult done = PgSql::InTransaction(db, [&]() -> CResult {
        QSqlQuery q(db);
        bool prepared = false;
        for (const IStore::Record& r : records) {
            const QVariantList values{r.utc.toUTC(),
                                      Text(r.port),
                                      Text(r.adapter),
                                      NullableInt(r.versionsKnown, r.deviceVersion),
                                      NullableInt(r.versionsKnown, r.loaderVersion),
                                      PgSql::NullableText(r.unit),
                                      Text(r.sensor),
                                      Text(r.result),
                                      Text(r.message),
                                      r.seconds,
                                      Text(r.station.isEmpty() ? m_Station : r.station),
                                      Text(r.user.isEmpty() ? m_User : r.user)};
            const CResult added =
                prepared ? PgSql::Rerun(q, values)
                         : PgSql::Run(q,
                                      QStringLiteral(
                                          "INSERT INTO dravo_records (time_utc, port, adapter, "
                                          "device_version, loader_version, unit, sensor, result, "
                                          "message, seconds, station, os_user) VALUES (?, ?, ?, "
                                          "?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
                                      values);
            if (!added)
                return added;
            prepared = true;
            inserted += qMax(0, q.numRowsAffected());
        }
        return CResult();
    });
    return {done ? inserted : 0, done};
}
