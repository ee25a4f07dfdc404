#include "PgSchema.h"

#include "PgSql.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace PgSchema {

namespace {

// Taken while the schema is made, so that two stations starting at once do
// not make it twice.
constexpr qint64 kSchemaLockKey = 0x4472766f53746f72; // "DrvoStor"

// The schema of version 1. Only constant text: every value from outside is
// bound to a prepared statement.
const char* const kSchemaV1[] = {
    "CREATE TABLE IF NOT EXISTS dravo_schema (version integer NOT NULL)",
    "CREATE TABLE IF NOT EXISTS dravo_units ("
    " unit text PRIMARY KEY,"
    " first_utc timestamptz NOT NULL)",
    "CREATE TABLE IF NOT EXISTS dravo_copies ("
    " id bigserial PRIMARY KEY,"
    " unit text NOT NULL REFERENCES dravo_units (unit),"
    " taken_utc timestamptz NOT NULL,"
    " origin text NOT NULL CHECK (origin IN ('read', 'written')),"
    " station text NOT NULL,"
    " os_user text NOT NULL,"
    " sensor_index integer,"
    " image bytea NOT NULL CHECK (octet_length(image) = 512),"
    " sha256 text NOT NULL,"
    " UNIQUE (unit, taken_utc, origin, sha256))",
    "CREATE TABLE IF NOT EXISTS dravo_records ("
    " id bigserial PRIMARY KEY,"
    " time_utc timestamptz NOT NULL,"
    " port text NOT NULL,"
    " adapter text NOT NULL,"
    " device_version integer,"
    " loader_version integer,"
    " unit text,"
    " sensor text NOT NULL,"
    " result text NOT NULL,"
    " message text NOT NULL,"
    " seconds double precision NOT NULL,"
    " station text NOT NULL,"
    " os_user text NOT NULL,"
    " UNIQUE (time_utc, station, port))",
    "CREATE INDEX IF NOT EXISTS dravo_records_unit ON dravo_records (unit)",
};

// What each later version adds to the one before it, in order; only ever
// appended to, so that a database of any earlier version comes up to this
// one step by step on first use.
struct Migration
{
    int version;
    const char* statement;
};
const Migration kMigrations[] = {
    // A read equal to the newest copy notes its time here instead of a copy.
    {2, "ALTER TABLE dravo_copies ADD COLUMN IF NOT EXISTS seen_utc timestamptz"},
    // The journal of writes: an intent a row, recorded before the first
    // block and closed when the write ends; the images with their hashes,
    // checked on the way back as a copy's are.
    {3, "CREATE TABLE IF NOT EXISTS dravo_intents ("
        " id text PRIMARY KEY,"
        " unit text NOT NULL REFERENCES dravo_units (unit),"
        " begun_utc timestamptz NOT NULL,"
        " station text NOT NULL,"
        " os_user text NOT NULL,"
        " intended bytea NOT NULL CHECK (octet_length(intended) = 512),"
        " intended_sha256 text NOT NULL,"
        " earlier bytea CHECK (octet_length(earlier) = 512),"
        " earlier_sha256 text,"
        " state text NOT NULL CHECK (state IN ('writing', 'proved', 'written', 'not written',"
        " 'failed', 'superseded')),"
        " blocks_written integer,"
        " ended_utc timestamptz)"},
    {3, "CREATE INDEX IF NOT EXISTS dravo_intents_unit ON dravo_intents (unit, begun_utc)"},
};

// The version the database has; 0 when it has no schema yet.
CResultOf<int> Found(QSqlQuery& q)
{
    if (!q.exec(QStringLiteral("SELECT to_regclass('dravo_schema') IS NOT NULL")) || !q.next())
        return {0, PgSql::Failed(q)};
    if (!q.value(0).toBool())
        return 0;
    if (!q.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM dravo_schema")) || !q.next())
        return {0, PgSql::Failed(q)};
    return q.value(0).toInt();
}

// From `version` up to kVersion, under the lock.
CResult BringUp(QSqlQuery& q, int version)
{
    if (version < 1) {
        for (const char* statement : kSchemaV1)
            if (CResult made = PgSql::Exec(q, QLatin1String(statement)); !made)
                return made;
        if (CResult noted = PgSql::Run(q,
                                       QStringLiteral("INSERT INTO dravo_schema (version) SELECT "
                                                      "1 WHERE NOT EXISTS (SELECT 1 FROM "
                                                      "dravo_schema)"),
                                       {});
            !noted)
            return noted;
        version = 1;
    }
    for (const Migration& m : kMigrations)
        if (m.version > version)
            if (CResult migrated = PgSql::Exec(q, QLatin1String(m.statement)); !migrated)
                return migrated;
    return PgSql::Run(q, QStringLiteral("UPDATE dravo_schema SET version = ?"),
                      {QVariant(kVersion)});
}

} // namespace

CResultOf<int> Ensure(QSqlDatabase db)
{
    QSqlQuery q(db);
    CResultOf<int> version = Found(q);
    if (!version)
        return version;
    if (version.Value() < kVersion) {
        const CResult made = PgSql::InTransaction(db, [&]() -> CResult {
            if (CResult locked = PgSql::Run(q, QStringLiteral("SELECT pg_advisory_xact_lock(?)"),
                                            {QVariant(kSchemaLockKey)});
                !locked)
                return locked;
            // Another station may have made or migrated it while this one
            // waited for the lock: each statement leaves what is there as it is.
            version = Found(q);
            if (!version || version.Value() >= kVersion)
                return version;
            if (CResult up = BringUp(q, version.Value()); !up)
                return up;
            version = Found(q);
            return version;
        });
        if (!made)
            return {version.Value(), made};
    }
    if (version.Value() > kVersion)
        return {version.Value(),
                CResult::Failed(QCoreApplication::translate("PgSchema",
                                                            "схема базы версии %1 новее этой "
                                                            "программы (версия %2): нужна новая "
                                                            "версия программы")
                                    .arg(version.Value())
                                    .arg(kVersion))};
    return version;
}

} // namespace PgSchema
