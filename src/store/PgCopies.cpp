#include "PgCopies.h"

#include "PgSql.h"

#include "model/ConverterIdentity.h"
#include "model/ParamDravo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>

using PgSql::NullableInt;
using PgSql::Run;
using PgSql::Text;

namespace {

QString OriginKey(IStore::Origin origin)
{
    return origin == IStore::Origin::Written ? QStringLiteral("written") : QStringLiteral("read");
}

// Each copy is an event at its time, and so is a later read of the same bytes
// that a folder noted instead of a copy; in time order, so that each read is
// weighed against the copy the database held by then.
struct Event
{
    QDateTime utc;
    IStore::Origin origin;
    qsizetype row;
};

QList<Event> EventsOf(const QList<CPgCopies::Row>& rows)
{
    QList<Event> events;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        events.append({rows[i].utc, rows[i].origin, i});
        if (rows[i].seen.isValid() && rows[i].seen > rows[i].utc)
            events.append({rows[i].seen, IStore::Origin::Read, i});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.utc < b.utc; });
    return events;
}

// Each unit's row, made where missing and locked to the end of the
// transaction: two stations reading one unit at once take turns, so that the
// second sees the first's copy.
CResult LockUnits(QSqlQuery& q, const QList<CPgCopies::Row>& rows)
{
    QSet<QString> units;
    for (const CPgCopies::Row& r : rows) {
        if (units.contains(r.unit))
            continue;
        if (CResult made = Run(q,
                               QStringLiteral("INSERT INTO dravo_units (unit, first_utc) "
                                              "VALUES (?, ?) ON CONFLICT (unit) DO NOTHING"),
                               {r.unit, r.utc});
            !made)
            return made;
        if (CResult locked = Run(
                q, QStringLiteral("SELECT 1 FROM dravo_units WHERE unit = ? FOR UPDATE"), {r.unit});
            !locked)
            return locked;
        units.insert(r.unit);
    }
    return CResult();
}

// A read of the same bytes as the copy it is weighed against moves that
// copy's seen time; true when it did, so that no copy is added. The bytes are
// weighed in the database: a row of any size never comes over. A copy dated
// past this station's clock is never the one weighed against, and a seen
// time past it is no later read's: either would swallow this read.
CResultOf<bool> SeenAgain(QSqlQuery& q, const CPgCopies::Row& r, const QDateTime& utc,
                          CPgCopies::Reads reads)
{
    const QDateTime future = QDateTime::currentDateTimeUtc().addMSecs(IStore::kClockSkewMs);
    const CResult found =
        Run(q,
            QStringLiteral("SELECT id, sha256 = ? AND image = ? FROM "
                           "dravo_copies WHERE unit = ? AND taken_utc <= ? "
                           "ORDER BY taken_utc DESC, id DESC LIMIT 1"),
            {r.sha256, r.image, r.unit, reads == CPgCopies::Reads::Now ? future : utc});
    if (!found)
        return {false, found};
    if (!q.next() || !q.value(1).toBool())
        return false;
    const QVariant id = q.value(0);
    // A clock set back would give a time before the copy's own.
    const CResult moved = Run(q,
                              QStringLiteral("UPDATE dravo_copies SET seen_utc = CASE WHEN "
                                             "seen_utc IS NULL OR seen_utc < ? OR seen_utc > ? "
                                             "THEN ? ELSE seen_utc END WHERE id = ? AND "
                                             "taken_utc < ?"),
                              {utc, future, utc, id, utc});
    return {moved.Ok(), moved};
}

} // namespace

CPgCopies::CPgCopies(SensorCatalog sensors)
    : m_Sensors(std::move(sensors)), m_Station(IStore::StationName()), m_User(IStore::UserName())
{
}

CPgCopies::Row CPgCopies::MakeRow(const QByteArray& image, IStore::Origin origin,
                                  const QDateTime& utc, const QDateTime& seen) const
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

CResultOf<int> CPgCopies::Insert(QSqlDatabase db, const QList<Row>& rows, Reads reads) const
{
    int inserted = 0;
    if (rows.isEmpty())
        return inserted;
    const QList<Event> events = EventsOf(rows);
    const CResult done = PgSql::InTransaction(db, [&]() -> CResult {
        QSqlQuery q(db);
        if (CResult locked = LockUnits(q, rows); !locked)
            return locked;
        QSqlQuery copy(db);
        bool prepared = false;
        for (const Event& e : events) {
            const Row& r = rows[e.row];
            if (e.origin == IStore::Origin::Read) {
                const CResultOf<bool> seen = SeenAgain(q, r, e.utc, reads);
                if (!seen)
                    return seen;
                if (seen.Value())
                    continue;
            }
            const QVariantList values{
                r.unit,          e.utc,        OriginKey(e.origin),
                Text(m_Station), Text(m_User), NullableInt(r.sensorIndex >= 0, r.sensorIndex),
                r.image,         r.sha256};
            const CResult added =
                prepared ? PgSql::Rerun(copy, values)
                         : Run(copy,
                               QStringLiteral("INSERT INTO dravo_copies (unit, taken_utc, origin, "
                                              "station, os_user, sensor_index, image, sha256) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO "
                                              "NOTHING"),
                               values);
            if (!added)
                return added;
            prepared = true;
            inserted += qMax(0, copy.numRowsAffected());
        }
        return CResult();
    });
    return {done ? inserted : 0, done};
}

CResultOf<QList<IStore::Copy>> CPgCopies::List(QSqlDatabase db, const QString& unit)
{
    QList<IStore::Copy> copies;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The bytes only of a row that is a whole image with its hash right: a
    // row of any other size never comes over.
    if (CResult asked = Run(q,
                            QStringLiteral("SELECT (extract(epoch FROM taken_utc) * 1000)::bigint, "
                                           "origin, station, os_user, CASE WHEN "
                                           "octet_length(image) = 512 AND sha256 = "
                                           "encode(sha256(image), 'hex') THEN image END, sha256, "
                                           "(extract(epoch FROM seen_utc) * 1000)::bigint, "
                                           "octet_length(image) FROM dravo_copies WHERE unit = ? "
                                           "ORDER BY taken_utc, id"),
                            {unit});
        !asked)
        return {copies, asked};
    while (q.next()) {
        IStore::Copy c;
        c.unit = unit;
        c.time = QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong(), Qt::UTC);
        c.origin = q.value(1).toString() == QLatin1String("written") ? IStore::Origin::Written
                                                                     : IStore::Origin::Read;
        c.station = q.value(2).toString();
        c.user = q.value(3).toString();
        if (!q.value(6).isNull())
            c.seenLast = QDateTime::fromMSecsSinceEpoch(q.value(6).toLongLong(), Qt::UTC);
        const QByteArray image = q.value(4).toByteArray();
        // What the database gives is checked as a file would be.
        if (image.size() == CParamDravo::Size &&
            QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex() ==
                q.value(5).toString().toLatin1())
            c.image = image;
        else
            c.problem = DamagedText(q.value(7).toLongLong());
        copies.append(c);
    }
    return copies;
}

QString CPgCopies::DamagedText(qint64 size)
{
    if (size != CParamDravo::Size)
        return QCoreApplication::translate("PgCopies", "копия в базе повреждена: %1 байт вместо %2")
            .arg(size)
            .arg(CParamDravo::Size);
    return QCoreApplication::translate("PgCopies",
                                       "копия в базе повреждена: её SHA-256 не совпадает");
}

CResultOf<QStringList> CPgCopies::Units(QSqlDatabase db)
{
    QStringList units;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (CResult asked =
            PgSql::Exec(q, QStringLiteral("SELECT unit FROM dravo_units ORDER BY unit"));
        !asked)
        return {units, asked};
    while (q.next())
        units << q.value(0).toString();
    return units;
}
