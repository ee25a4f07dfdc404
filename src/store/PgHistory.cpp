#include "PgHistory.h"

#include "PgConnection.h"
#include "PgCopies.h"
#include "PgSql.h"

#include "model/ParamDravo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>

#include <cstring>

namespace {

// Copies (kind 1) and the journal's writes (kind 0) in one list, a write
// before a copy of the same time; a proved write without its images (its
// written copy shows it; it comes only to be weighed against a record of
// this station's). The list is sorted lean, and each copy's bytes are
// weighed only after, row by row as the rows go out (found again by their
// place in the table, within the query's one snapshot), so that the first
// row leaves at once and the weighing runs beside this side's work. A
// copy's `code`: its sensor's two bytes (class * 256 + type) when it is a
// whole image with its hash right, else -1 - its size. Only constant text:
// the unit is bound.
const char* const kRows =
    "SELECT s.kind, s.unit, (extract(epoch FROM s.t) * 1000)::bigint, s.what, s.station,"
    " s.os_user, s.sha, (extract(epoch FROM s.seen) * 1000)::bigint,"
    " CASE WHEN s.kind = 1 THEN (SELECT CASE WHEN octet_length(x.image) = 512 AND x.sha256 ="
    " encode(sha256(x.image), 'hex') THEN get_byte(x.image, 95) * 256 + get_byte(x.image, 96)"
    " ELSE -1 - octet_length(x.image) END FROM dravo_copies x WHERE x.ctid = s.tid) END,"
    " s.iid, s.blocks, (extract(epoch FROM s.ended) * 1000)::bigint, s.intended,"
    " s.has_earlier, s.earlier, s.size"
    " FROM ("
    " SELECT 1 AS kind, c.unit, c.taken_utc AS t, c.id AS cid, c.ctid AS tid,"
    " NULL::text AS iid, c.origin AS what, c.station, c.os_user, c.sha256 AS sha,"
    " c.seen_utc AS seen, NULL::integer AS blocks, NULL::timestamptz AS ended,"
    " NULL::bytea AS intended, false AS has_earlier, NULL::bytea AS earlier,"
    " NULL::integer AS size"
    " FROM dravo_copies c %1"
    " UNION ALL"
    " SELECT 0, i.unit, i.begun_utc, NULL, NULL, i.id, i.state, i.station, i.os_user,"
    " i.intended_sha256, NULL, i.blocks_written, i.ended_utc,"
    " CASE WHEN v.ok THEN i.intended END, i.earlier IS NOT NULL,"
    " CASE WHEN v.ok AND octet_length(i.earlier) = 512 AND i.earlier_sha256 ="
    " encode(sha256(i.earlier), 'hex') THEN i.earlier END, octet_length(i.intended)"
    " FROM dravo_intents i CROSS JOIN LATERAL (SELECT i.state <> 'proved' AND"
    " octet_length(i.intended) = 512 AND i.intended_sha256 = encode(sha256(i.intended),"
    " 'hex') AS ok) v %2"
    " ORDER BY 2, 3, 1, 4, 6) s";

// An image as the server gave it: whole and with its hash, or none.
std::optional<CParamDravo> ImageOf(const QVariant& bytes, const QString& sha256)
{
    const QByteArray image = bytes.toByteArray();
    if (image.size() != CParamDravo::Size ||
        QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex() != sha256.toLatin1())
        return std::nullopt;
    CParamDravo param;
    std::memcpy(param.data(), image.constData(), CParamDravo::Size);
    return param;
}

// The journal's rows of a unit left out, said once the unit's rows are done.
CResult DamagedWrites(const QString& unit, int count)
{
    return CResult::Failed(
        QCoreApplication::translate("PgJournal", "Записи журнала записей прибора %1 в базе "
                                                 "повреждены (SHA-256 не совпадает с образом или "
                                                 "состояние неизвестно) и пропущены: %2")
            .arg(unit)
            .arg(count),
        CReporter::Kind::Warning);
}

} // namespace

namespace PgHistory {

CResultOf<bool> List(const CPgConnection& connection, const QString& unit, const IStore::Lister& to)
{
    QSqlDatabase db = connection.Database();
    QSqlQuery q(db);
    if (!unit.isEmpty()) {
        // Looked up by its key: a register of any size answers at once.
        if (CResult found =
                PgSql::Run(q, QStringLiteral("SELECT 1 FROM dravo_units WHERE unit = ?"), {unit});
            !found)
            return {false, found};
        if (!q.next())
            return false;
    }
    // The listing may take longer than the bound: the server's own limit
    // would end it; the bound is kept here, on each row as it comes.
    // Nor is it worth compiling: it is no long computation, only many rows.
    if (CResult unbounded =
            PgSql::Exec(q, QStringLiteral("SET statement_timeout = 0; SET jit = off"));
        !unbounded)
        return {false, unbounded};
    q.finish();
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    const QString sql = unit.isEmpty()
                            ? QString::fromLatin1(kRows).arg(QString(), QString())
                            : QString::fromLatin1(kRows).arg(QStringLiteral("WHERE c.unit = ?"),
                                                             QStringLiteral("WHERE i.unit = ?"));
    if (CResult asked =
            unit.isEmpty() ? PgSql::Exec(rows, sql) : PgSql::Run(rows, sql, {unit, unit});
        !asked)
        return {false, asked};
    QString current;
    int damaged = 0;
    const auto unitDone = [&]() {
        if (damaged > 0 && to.warning)
            to.warning(DamagedWrites(current, damaged));
        damaged = 0;
    };
    while (rows.next()) {
        connection.Renew();
        const QString u = rows.value(1).toString();
        if (u != current) {
            unitDone();
            current = u;
        }
        const QDateTime time = PgSql::TimeOf(rows.value(2));
        if (rows.value(0).toInt() == 1) {
            IStore::Listed c;
            c.unit = u;
            c.time = time;
            c.origin = rows.value(3).toString() == QLatin1String("written")
                           ? IStore::Origin::Written
                           : IStore::Origin::Read;
            c.station = rows.value(4).toString();
            c.user = rows.value(5).toString();
            c.seenLast = PgSql::TimeOf(rows.value(7));
            const qint64 code = rows.value(8).isNull() ? -1 : rows.value(8).toLongLong();
            c.readable = code >= 0;
            if (c.readable) {
                c.sha256 = rows.value(6).toString();
                c.sensorClass = quint8(code >> 8);
                c.sensorType = quint8(code);
            } else {
                c.problem = CPgCopies::DamagedText(-1 - code);
            }
            to.copy(c);
            continue;
        }
        CWriteIntent i;
        i.id = rows.value(9).toString();
        i.unit = u;
        i.time = time;
        i.station = rows.value(4).toString();
        i.user = rows.value(5).toString();
        const auto state = CWriteIntent::ParseState(rows.value(3).toString());
        i.blocksWritten = rows.value(10).isNull() ? -1 : rows.value(10).toInt();
        i.ended = PgSql::TimeOf(rows.value(11));
        if (state == CWriteIntent::State::Proved) {
            i.state = *state;
            to.write(i, QString());
            continue;
        }
        const std::optional<CParamDravo> intended =
            ImageOf(rows.value(12), rows.value(6).toString());
        const bool earlierKnown = rows.value(13).toBool();
        if (earlierKnown && !rows.value(14).isNull()) {
            CParamDravo earlier;
            const QByteArray bytes = rows.value(14).toByteArray();
            if (bytes.size() == CParamDravo::Size) {
                std::memcpy(earlier.data(), bytes.constData(), CParamDravo::Size);
                i.earlier = earlier;
            }
        }
        if (!intended || !state || (earlierKnown && !i.earlier)) {
            ++damaged;
            continue;
        }
        i.intended = *intended;
        i.state = *state;
        to.write(i, QString());
    }
    unitDone();
    // A listing cut short (the bound, the network) ends without all its rows.
    if (rows.lastError().isValid() || connection.TimedOut())
        return {true, CResult::Failed(PgSql::ErrorOf(rows))};
    return true;
}

} // namespace PgHistory
