/*
 * Keeps copies of converter images and records of work in PostgreSQL, and falls back on a store in
 * a local folder when the database fails. Each operation opens its own connection, makes sure of
 * the schema, and works in a transaction where it writes. A failure is remembered, and for a while
 * the ordinary operations go straight to the local store instead of waiting for the server again.
 * Check and Sync ignore that pause and end it on success. Sync sends the local copies and records
 * to the database, and may be run again because rows already there are left alone.
 */
#include "PgStore.h"

#include "PgConnection.h"

#include "model/ParamDravo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstring>

// One copy prepared for dravo_copies. MakeRow derives the unit, the digest and the sensor from the
// image, so they can't disagree with the bytes.
struct CPgStore::Row
{
    QString unit;
    // In UTC, like seen; InsertCopies orders its events by these two.
    QDateTime utc;
    Origin origin = Origin::Read;
    QByteArray image;
    QString sha256;
    // -1 when no sensor of the catalog matches, stored as NULL.
    int sensorIndex = -1;
    // Invalid when no later read was noted.
    QDateTime seen; // the same bytes read again later, as a folder noted it
};

namespace {

// How long a database that failed is left alone before it is asked again.
constexpr qint64 kRestMs = 30000;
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
    // The version a database has once the statement has run.
    int version;
    const char* statement;
};
// Run in the order of the array, so versions must ascend. A new entry needs kSchemaVersion raised
// with it, because EnsureSchema leaves a database alone that is already at that version. A new
// database passes through these too, which is why kSchemaV1 must stay as it is.
const Migration kMigrations[] = {
    // A read equal to the newest copy notes its time here instead of a copy.
    {2, "ALTER TABLE dravo_copies ADD COLUMN IF NOT EXISTS seen_utc timestamptz"},
};

// These two words are the ones the CHECK on dravo_copies.origin admits, and History compares with
// "written" when it reads them back.
QString OriginKey(IStore::Origin origin)
{
    return origin == IStore::Origin::Written ? QStringLiteral("written") : QStringLiteral("read");
}

QString ErrorOf(const QSqlQuery& q)
{
    return CPgConnection::FirstLine(q.lastError().text());
}

QString ErrorOf(const QSqlDatabase& db)
{
    return CPgConnection::FirstLine(db.lastError().text());
}

// Prepared, each value bound apart, run.
bool Run(QSqlQuery& q, const QString& sql, const QVariantList& values, QString& error)
{
    if (!q.prepare(sql)) {
        error = ErrorOf(q);
        return false;
    }
    // Values are bound by position, so their order must be that of the question marks.
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        error = ErrorOf(q);
        return false;
    }
    return true;
}

// Runs again what Run has prepared on the same query, sparing the server a new prepare for each
// row of a batch. Every position is bound anew, so values must have the count and order of the
// first run.
bool Rerun(QSqlQuery& q, const QVariantList& values, QString& error)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        error = ErrorOf(q);
        return false;
    }
    return true;
}

QVariant NullableInt(bool known, int value)
{
    // A null variant that still has a type, which the driver sends as NULL.
    return known ? QVariant(value) : QVariant(QMetaType::fromType<int>());
}

// A text column that is never NULL: the driver binds a null QString as NULL.
QVariant Text(const QString& text)
{
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

// The opposite choice to Text: an empty string becomes NULL, for a column where no value means not
// known.
QVariant NullableText(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// Everything in `work` or nothing.
template <typename F> bool InTransaction(QSqlDatabase& db, QString& error, F work)
{
    if (!db.transaction()) {
        error = ErrorOf(db);
        return false;
    }
    // When work fails, commit is not reached.
    if (!work() || !db.commit()) {
        // A failed statement has already put its message in error, and that one is kept. When
        // begin or commit is what failed, the text comes from the connection, read before the
        // rollback can replace it.
        if (error.isEmpty())
            error = ErrorOf(db);
        db.rollback();
        return false;
    }
    return true;
}

} // namespace

// Opens no connection, so making the store can't wait for a server. The station and user are read
// once and used for each copy, and for records that name none.
CPgStore::CPgStore(CPgAddress address, const QString& localDir, SensorCatalog sensors)
    : m_Address(std::move(address)), m_Local(localDir), m_Sensors(std::move(sensors)),
      m_Station(StationName()), m_User(UserName())
{
}

// Brings the database to kSchemaVersion and gives the version found or made. The first look takes
// no lock, so a database that is up to date costs two queries. Otherwise the work is done under a
// lock in one transaction, and a failure halfway leaves the old schema whole.
bool CPgStore::EnsureSchema(const QSqlDatabase& database, int& version, QString& error) const
{
    // A second handle to the same connection, not a new one; the transaction functions need one
    // that is not const.
    QSqlDatabase db = database;
    QSqlQuery q(db);
    // Finds out whether the version table exists and, if so, what it holds; version is left as it
    // was when there is no table. to_regclass gives NULL for a missing table where a plain SELECT
    // would fail, and inside a transaction such a failure would make PostgreSQL refuse all that
    // follows.
    const auto known = [&](bool& exists) {
        if (!q.exec(QStringLiteral("SELECT to_regclass('dravo_schema') IS NOT NULL")) ||
            !q.next()) {
            error = ErrorOf(q);
            return false;
        }
        exists = q.value(0).toBool();
        if (!exists)
            return true;
        // max over an empty table is NULL, read here as version 0, and then the tables of version
        // 1 are made.
        if (!q.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM dravo_schema")) ||
            !q.next()) {
            error = ErrorOf(q);
            return false;
        }
        version = q.value(0).toInt();
        return true;
    };
    bool exists = false;
    if (!known(exists))
        return false;
    if (!exists || version < kSchemaVersion) {
        const bool made = InTransaction(db, error, [&] {
            // The lock belongs to the transaction, so commit or rollback releases it. known is
            // asked again after it, as the answer from before the wait may be out of date.
            if (!Run(q, QStringLiteral("SELECT pg_advisory_xact_lock(?)"),
                     {QVariant(kSchemaLockKey)}, error) ||
                !known(exists))
                return false;
            // Another station may have made or migrated it while this one
            // waited for the lock: each statement leaves what is there as it is.
            if (exists && version >= kSchemaVersion)
                return true;
            if (!exists || version < 1) {
                for (const char* statement : kSchemaV1) {
                    if (!q.exec(QLatin1String(statement))) {
                        error = ErrorOf(q);
                        return false;
                    }
                }
                // Adds the row only to an empty table, so that the table holds one row and the
                // UPDATE below needs no WHERE.
                if (!Run(q,
                         QStringLiteral("INSERT INTO dravo_schema (version) SELECT 1 WHERE NOT "
                                        "EXISTS (SELECT 1 FROM dravo_schema)"),
                         {}, error))
                    return false;
                // Lets the migrations start from here: a new database goes on with entry 2, just
                // as one found at version 1 does.
                version = 1;
            }
            for (const Migration& m : kMigrations) {
                // Skips the steps the database already has.
                if (m.version > version && !q.exec(QLatin1String(m.statement))) {
                    error = ErrorOf(q);
                    return false;
                }
            }
            if (!Run(q, QStringLiteral("UPDATE dravo_schema SET version = ?"),
                     {QVariant(kSchemaVersion)}, error))
                return false;
            // Reads the version back, so that the caller gets what the database now holds.
            return known(exists);
        });
        if (!made)
            return false;
    }
    // A later program's schema may hold what this one would break.
    if (version > kSchemaVersion) {
        error = QCoreApplication::translate("PgStore",
                                            "схема базы версии %1 новее этой программы (версия "
                                            "%2): нужна новая версия программы")
                    .arg(version)
                    .arg(kSchemaVersion);
        return false;
    }
    return true;
}

// The gate for the ordinary operations: an open connection and a schema this program knows. Check
// and Sync call EnsureSchema themselves, so they look at the database even when the version is
// already remembered here.
bool CPgStore::Ready(CPgConnection& connection, QString& error) const
{
    if (!connection.IsOpen()) {
        error = connection.Error();
        return false;
    }
    // Once confirmed, the schema is not asked for again by this store, which saves the queries on
    // each later operation.
    if (m_Schema.load() == kSchemaVersion)
        return true;
    int version = 0;
    if (!EnsureSchema(connection.Database(), version, error))
        return false;
    // Reached only with kSchemaVersion, as EnsureSchema raises an older schema and refuses a newer
    // one.
    m_Schema.store(version);
    return true;
}

// The image must hold CParamDravo::Size bytes, because the memcpy below takes that many without a
// check. Keep builds it at that size, and Sync leaves out copies of any other size.
CPgStore::Row CPgStore::MakeRow(const QByteArray& image, Origin origin, const QDateTime& utc,
                                const QDateTime& seen) const
{
    Row r;
    r.seen = seen.isValid() ? seen.toUTC() : QDateTime();
    CParamDravo param;
    std::memcpy(param.data(), image.constData(), CParamDravo::Size);
    r.unit = UnitFingerprint(param);
    r.utc = utc.toUTC();
    r.origin = origin;
    r.image = image;
    r.sha256 =
        QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
    r.sensorIndex = FindSensor(m_Sensors, param);
    return r;
}

// Stores copies in one transaction, but a read that equals the copy before it only moves that
// copy's seen_utc. With live set, a read is weighed against the unit's newest copy; without it, as
// in Sync, against the newest one taken no later than the read. inserted counts inside the
// transaction, so it holds only when true is returned.
bool CPgStore::InsertCopies(QSqlDatabase db, const QList<Row>& rows, bool live, int& inserted,
                            QString& error) const
{
    inserted = 0;
    if (rows.isEmpty())
        return true;
    // Each copy is an event at its time, and so is a later read of the same
    // bytes that a folder noted instead of a copy; in time order, each read is
    // weighed against the copy the database held by then.
    struct Event
    {
        QDateTime utc;
        Origin origin;
        qsizetype row;
    };
    // Say A was taken at 10:00 and seen again at 12:00, and B was taken at 11:00. The events are
    // A, B, A; at 12:00 the newest copy is B, so A is stored a second time with the time 12:00.
    QList<Event> events;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        events.append({rows[i].utc, rows[i].origin, i});
        // A time not later than the copy's own says nothing new and makes no event.
        if (rows[i].seen.isValid() && rows[i].seen > rows[i].utc)
            events.append({rows[i].seen, Origin::Read, i});
    }
    // Stable, so that events of the same time keep the order in which the rows came.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.utc < b.utc; });
    return InTransaction(db, error, [&] {
        QSqlQuery q(db);
        // Units already locked in this transaction, so that several copies of one unit cost one
        // pair of statements. The insert comes before the lock because FOR UPDATE can lock only a
        // row that exists.
        QSet<QString> units;
        for (const Row& r : rows) {
            if (units.contains(r.unit))
                continue;
            // The unit's row locked to the end: two stations reading one unit
            // at once take turns, so that the second sees the first's copy.
            if (!Run(q,
                     QStringLiteral("INSERT INTO dravo_units (unit, first_utc) "
                                    "VALUES (?, ?) ON CONFLICT (unit) DO NOTHING"),
                     {r.unit, r.utc}, error) ||
                !Run(q, QStringLiteral("SELECT 1 FROM dravo_units WHERE unit = ? FOR UPDATE"),
                     {r.unit}, error))
                return false;
            units.insert(r.unit);
        }
        // A query of its own, so that the prepared insert survives the other statements run on q
        // between two copies.
        QSqlQuery copy(db);
        bool prepared = false;
        for (const Event& e : events) {
            const Row& r = rows[e.row];
            // Only reads are weighed. A written image is an event in itself and goes on to the
            // insert even when its bytes equal the newest copy.
            if (e.origin == Origin::Read) {
                // For a live read the time is left out of the search: with the clock set back, a
                // search by time could pass over the newest copy and store the same bytes again. A
                // larger id decides between copies of the same time.
                const bool found =
                    live ? Run(q,
                               QStringLiteral("SELECT id, sha256, image FROM dravo_copies WHERE "
                                              "unit = ? ORDER BY taken_utc DESC, id DESC LIMIT 1"),
                               {r.unit}, error)
                         : Run(q,
                               QStringLiteral("SELECT id, sha256, image FROM dravo_copies WHERE "
                                              "unit = ? AND taken_utc <= ? ORDER BY taken_utc "
                                              "DESC, id DESC LIMIT 1"),
                               {r.unit, e.utc}, error);
                if (!found)
                    return false;
                if (q.next() && q.value(1).toString() == r.sha256 &&
                    q.value(2).toByteArray() == r.image) {
                    // greatest passes over NULL in PostgreSQL, so the first repeat sets seen_utc
                    // and later ones can only move it forward. A read that Sync sends again finds
                    // its own row here; its time is not later than taken_utc, so nothing changes.
                    const QVariant id = q.value(0);
                    // A clock set back would give a time before the copy's own.
                    if (!Run(q,
                             QStringLiteral("UPDATE dravo_copies SET seen_utc = greatest(seen_utc, "
                                            "?) WHERE id = ? AND taken_utc < ?"),
                             {e.utc, id, e.utc}, error))
                        return false;
                    continue;
                }
            }
            // The time and origin are the event's and not the row's, as a later sighting that has
            // to be stored is a read at its own time.
            const QVariantList values{
                r.unit,          e.utc,        OriginKey(e.origin),
                Text(m_Station), Text(m_User), NullableInt(r.sensorIndex >= 0, r.sensorIndex),
                r.image,         r.sha256};
            // The first insert prepares the statement and the later ones only bind anew. A copy
            // already there with the same unit, time, origin and digest is passed over by the
            // conflict clause.
            if (!prepared
                    ? !Run(copy,
                           QStringLiteral("INSERT INTO dravo_copies (unit, taken_utc, origin, "
                                          "station, os_user, sensor_index, image, sha256) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO "
                                          "NOTHING"),
                           values, error)
                    : !Rerun(copy, values, error))
                return false;
            prepared = true;
            // A conflict gives 0, and Qt gives -1 when the driver can't tell; neither may lower
            // the count.
            inserted += qMax(0, copy.numRowsAffected());
        }
        return true;
    });
}

// Adds records in one transaction. A record with the time, station and port of one already stored
// is skipped without an error, so the whole local list can be sent again; inserted counts only the
// new ones.
bool CPgStore::InsertRecords(QSqlDatabase db, const QList<Record>& records, int& inserted,
                             QString& error) const
{
    inserted = 0;
    if (records.isEmpty())
        return true;
    return InTransaction(db, error, [&] {
        QSqlQuery q(db);
        bool prepared = false;
        for (const Record& r : records) {
            // In the order of the columns in the INSERT below. The two versions are NULL together
            // when they were not read, so that no made-up number gets in.
            const QVariantList values{r.utc.toUTC(),
                                      Text(r.port),
                                      Text(r.adapter),
                                      NullableInt(r.versionsKnown, r.deviceVersion),
                                      NullableInt(r.versionsKnown, r.loaderVersion),
                                      NullableText(r.unit),
                                      Text(r.sensor),
                                      Text(r.result),
                                      Text(r.message),
                                      r.seconds,
                                      Text(r.station.isEmpty() ? m_Station : r.station),
                                      Text(r.user.isEmpty() ? m_User : r.user)};
            if (!prepared ? !Run(q,
                                 QStringLiteral(
                                     "INSERT INTO dravo_records (time_utc, port, adapter, "
                                     "device_version, loader_version, unit, sensor, result, "
                                     "message, seconds, station, os_user) VALUES (?, ?, ?, ?, ?, "
                                     "?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
                                 values, error)
                          : !Rerun(q, values, error))
                return false;
            prepared = true;
            inserted += qMax(0, q.numRowsAffected());
        }
        return true;
    });
}

// Tells whether the pause after a failure still runs, and if so hands out the message of that
// failure. Callers can then skip the connection and still explain to the user why the data stayed
// here.
bool CPgStore::Resting(QString& error) const
{
    if (QDateTime::currentMSecsSinceEpoch() >= m_RestUntil.load())
        return false;
    const QMutexLocker locker(&m_Lock);
    error = m_LastError;
    return true;
}

// Starts the pause, or starts it anew. After a failure the ordinary operations don't try the
// server for 30000 ms, so a series of them waits for the connection timeout once and not each
// time.
void CPgStore::NoteDown(const QString& error) const
{
    {
        // The text is stored before the time is set, so a thread that sees the pause also finds
        // its reason. The lock covers only the text.
        const QMutexLocker locker(&m_Lock);
        m_LastError = error;
    }
    m_RestUntil.store(QDateTime::currentMSecsSinceEpoch() + kRestMs);
}

// Only Check and Sync need this. The other operations reach the database only when the pause is
// over, so their success has nothing to clear.
void CPgStore::NoteUp() const
{
    m_RestUntil.store(0);
}

// Puts the driver's words into a sentence for the user. Whether the connection opened decides
// between a server that can't be reached and one that refused the work.
QString CPgStore::Failure(const CPgConnection& connection, const QString& error) const
{
    if (!connection.IsOpen())
        return QCoreApplication::translate("PgStore", "База данных %1 не отвечает: %2")
            .arg(Where(), error);
    return QCoreApplication::translate("PgStore", "База данных %1 не приняла данные: %2")
        .arg(Where(), error);
}

// The result is a failure of the Warning kind even when the local save went well, so that the
// caller learns the database lacks this data. If the local save failed too, its message takes the
// place of the hint about syncing.
CResult CPgStore::KeptHere(const QString& failure, const CResult& saved) const
{
    // One text for copies and records alike, so that a batch says it once a unit.
    if (saved)
        return CResult::Failed(
            failure + QLatin1Char('\n') +
                QCoreApplication::translate("PgStore",
                                            "Копии и записи сохраняются на этой станции в %1; "
                                            "«dravo-cli store sync» передаст их в базу.")
                    .arg(m_Local.Root()),
            CReporter::Kind::Warning);
    return CResult::Failed(failure + QLatin1Char('\n') + saved.Message(), CReporter::Kind::Warning);
}

CResult CPgStore::Keep(const CParamDravo& image, Origin origin) const
{
    // Taken once, before any waiting on the server, so that it is the time of the event and not of
    // the attempt.
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    QString error;
    if (!Resting(error)) {
        const QByteArray bytes(reinterpret_cast<const char*>(image.data()), CParamDravo::Size);
        CPgConnection connection(m_Address);
        int inserted = 0;
        if (Ready(connection, error) &&
            InsertCopies(connection.Database(), {MakeRow(bytes, origin, utc)}, true, inserted,
                         error))
            return CResult();
        // From here on error is the whole sentence, and that is what NoteDown stores. During the
        // pause Resting returns it ready for use, and it is not wrapped a second time.
        error = Failure(connection, error);
        NoteDown(error);
    }
    // The same time as the database would have had, so that Sync knows it.
    return KeptHere(error, m_Local.Remember(image, origin, utc));
}

CResult CPgStore::AppendRecord(const Record& record) const
{
    Record r = record;
    // Filled in before either path is chosen, so that a record kept locally carries its station
    // too. The station is part of what makes a record unique, and Sync relies on it to recognize a
    // record already sent.
    if (r.station.isEmpty())
        r.station = m_Station;
    if (r.user.isEmpty())
        r.user = m_User;
    QString error;
    if (!Resting(error)) {
        CPgConnection connection(m_Address);
        int inserted = 0;
        if (Ready(connection, error) && InsertRecords(connection.Database(), {r}, inserted, error))
            return CResult();
        error = Failure(connection, error);
        NoteDown(error);
    }
    const CResult saved = m_Local.AppendRecord(r);
    return KeptHere(error, saved);
}

CResultOf<QStringList> CPgStore::StoredUnits() const
{
    QString error;
    if (!Resting(error)) {
        CPgConnection connection(m_Address);
        if (Ready(connection, error)) {
            QSqlQuery q(connection.Database());
            // The rows are read once from first to last, so Qt need not keep those already passed.
            q.setForwardOnly(true);
            if (q.exec(QStringLiteral("SELECT unit FROM dravo_units ORDER BY unit"))) {
                QStringList units;
                while (q.next())
                    units << q.value(0).toString();
                return units;
            }
            error = ErrorOf(q);
        }
        error = Failure(connection, error);
        NoteDown(error);
    }
    // The local list comes with a Warning, so the caller has something to show but can tell that
    // it covers this station only.
    return {m_Local.Units(), CResult::Failed(error + QLatin1Char('\n') +
                                                 QCoreApplication::translate(
                                                     "PgStore", "Показаны копии этой станции."),
                                             CReporter::Kind::Warning)};
}

CResultOf<QList<IStore::Copy>> CPgStore::History(const QString& unit) const
{
    QString error;
    if (!Resting(error)) {
        CPgConnection connection(m_Address);
        if (Ready(connection, error)) {
            QSqlQuery q(connection.Database());
            q.setForwardOnly(true);
            // Times come as whole milliseconds since 1970, so neither the session's time zone nor
            // the driver's reading of a timestamp can shift them: 1.5 s after the epoch arrives as
            // 1500. The order is oldest first, with the id deciding between equal times.
            if (Run(q,
                    QStringLiteral("SELECT (extract(epoch FROM taken_utc) * 1000)::bigint, origin, "
                                   "station, os_user, image, sha256, (extract(epoch FROM "
                                   "seen_utc) * 1000)::bigint FROM dravo_copies WHERE unit = ? "
                                   "ORDER BY taken_utc, id"),
                    {unit}, error)) {
                QList<Copy> copies;
                while (q.next()) {
                    Copy c;
                    c.unit = unit;
                    c.time = QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong(), Qt::UTC);
                    c.origin = q.value(1).toString() == QLatin1String("written") ? Origin::Written
                                                                                 : Origin::Read;
                    c.station = q.value(2).toString();
                    c.user = q.value(3).toString();
                    // NULL until a repeated read has been noted; seenLast then stays unset.
                    if (!q.value(6).isNull())
                        c.seenLast =
                            QDateTime::fromMSecsSinceEpoch(q.value(6).toLongLong(), Qt::UTC);
                    // Kept aside until its size and digest are checked. A damaged copy is still
                    // listed, with problem set and image left unset, so that it does not vanish
                    // from the history.
                    const QByteArray image = q.value(4).toByteArray();
                    // What the database gives is checked as a file would be.
                    if (image.size() == CParamDravo::Size &&
                        QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex() ==
                            q.value(5).toString().toLatin1())
                        c.image = image;
                    else
                        c.problem = QCoreApplication::translate(
                            "PgStore", "копия в базе повреждена: её SHA-256 не совпадает");
                    copies.append(c);
                }
                return copies;
            }
        }
        error = Failure(connection, error);
        NoteDown(error);
    }
    return {
        m_Local.History(unit).Value(),
        CResult::Failed(error + QLatin1Char('\n') +
                            QCoreApplication::translate("PgStore", "Показаны копии этой станции."),
                        CReporter::Kind::Warning)};
}

// Asks the database at once, whatever the pause and the remembered schema say, and creates or
// upgrades the schema if need be. Gives the version, or 0 with the reason.
CResultOf<int> CPgStore::Check() const
{
    CPgConnection connection(m_Address);
    QString error;
    if (!connection.IsOpen()) {
        error = connection.Error();
    } else {
        int version = 0;
        if (EnsureSchema(connection.Database(), version, error)) {
            m_Schema.store(version);
            NoteUp();
            return version;
        }
    }
    error = Failure(connection, error);
    // A failed check also starts the pause, so the operations after it don't wait on the same
    // server.
    NoteDown(error);
    return {0, CResult::Failed(error)};
}

// Sends what this station kept, first the copies unit by unit, then the records. Each unit is a
// transaction of its own, so a failure at the third leaves the first two stored. The local files
// are not removed here, and a later run passes over what has arrived.
CResultOf<CPgStore::Synced> CPgStore::Sync() const
{
    Synced synced;
    CPgConnection connection(m_Address);
    QString error;
    if (!connection.IsOpen()) {
        error = connection.Error();
    } else if (int version = 0; EnsureSchema(connection.Database(), version, error)) {
        m_Schema.store(version);
        bool ok = true;
        for (const QString& unit : m_Local.Units()) {
            QList<Row> rows;
            const CResultOf<QList<Copy>> local = m_Local.History(unit);
            for (const Copy& c : local.Value()) {
                // Copies without a whole image are counted for the caller and left out, so that
                // one bad file does not hold up the rest.
                if (c.image.size() != CParamDravo::Size) {
                    ++synced.unreadable;
                    continue;
                }
                rows.append(MakeRow(c.image, c.origin, c.time, c.seenLast));
            }
            int inserted = 0;
            // Not live: these reads are from the past, and each must be weighed against the copy
            // that was the newest at its time.
            if (!InsertCopies(connection.Database(), rows, false, inserted, error)) {
                ok = false;
                break;
            }
            synced.copies += inserted;
        }
        int inserted = 0;
        // Records go only after all the copies went through; a break above skips them and leads to
        // the failure below.
        if (ok && InsertRecords(connection.Database(), m_Local.Records(), inserted, error)) {
            synced.records = inserted;
            NoteUp();
            return synced;
        }
    }
    error = Failure(connection, error);
    NoteDown(error);
    // The counts go back along with the error, as the units sent before the failure are already
    // committed.
    return {synced, CResult::Failed(error)};
}
