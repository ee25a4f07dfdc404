#include "PgJournal.h"

#include "PgSql.h"
#include "PgStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSqlQuery>

#include <cstring>

using PgSql::Run;
using PgSql::Text;

namespace {

QByteArray Bytes(const CParamDravo& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), CParamDravo::Size);
}

QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QVariant NullableTime(const QDateTime& utc)
{
    return utc.isValid() ? QVariant(utc.toUTC()) : QVariant(QMetaType::fromType<QDateTime>());
}

// An image as the database gave it: whole and with its hash, or none.
std::optional<CParamDravo> ImageOf(const QVariant& bytes, const QVariant& sha256)
{
    const QByteArray image = bytes.toByteArray();
    if (image.size() != CParamDravo::Size || Sha256(image) != sha256.toString())
        return std::nullopt;
    CParamDravo param;
    std::memcpy(param.data(), image.constData(), CParamDravo::Size);
    return param;
}

// An image only of the size of one: a row of any other size is damaged, and
// its bytes stay on the server.
const char* const kColumns =
    "SELECT id, (extract(epoch FROM begun_utc) * 1000)::bigint, station, os_user, CASE WHEN "
    "octet_length(intended) = 512 THEN intended ELSE '\\x'::bytea END, intended_sha256, CASE "
    "WHEN octet_length(earlier) = 512 THEN earlier WHEN earlier IS NOT NULL THEN '\\x'::bytea "
    "END, earlier_sha256, state, blocks_written, (extract(epoch FROM ended_utc) * 1000)::bigint "
    "FROM dravo_intents WHERE unit = ?";

} // namespace

CPgJournal::CPgJournal(const CPgStore& store) : m_Store(store) {}

CResultOf<int> CPgJournal::Put(QSqlDatabase db, const QList<CWriteIntent>& intents)
{
    int put = 0;
    if (intents.isEmpty())
        return put;
    const CResult done = PgSql::InTransaction(db, [&]() -> CResult {
        QSqlQuery q(db);
        for (const CWriteIntent& i : intents) {
            if (CResult unit = Run(q,
                                   QStringLiteral("INSERT INTO dravo_units (unit, first_utc) "
                                                  "VALUES (?, ?) ON CONFLICT (unit) DO NOTHING"),
                                   {i.unit, i.time.toUTC()});
                !unit)
                return unit;
            const QVariant noImage(QMetaType::fromType<QByteArray>());
            const QVariant noText(QMetaType::fromType<QString>());
            const QVariantList values{i.id,
                                      i.unit,
                                      i.time.toUTC(),
                                      Text(i.station),
                                      Text(i.user),
                                      Bytes(i.intended),
                                      Sha256(Bytes(i.intended)),
                                      i.earlier ? QVariant(Bytes(*i.earlier)) : noImage,
                                      i.earlier ? QVariant(Sha256(Bytes(*i.earlier))) : noText,
                                      CWriteIntent::StateKey(i.state),
                                      PgSql::NullableInt(i.blocksWritten >= 0, i.blocksWritten),
                                      NullableTime(i.ended)};
            if (CResult added = Run(
                    q,
                    QStringLiteral(
                        "INSERT INTO dravo_intents (id, unit, begun_utc, station, os_user, "
                        "intended, intended_sha256, earlier, earlier_sha256, state, "
                        "blocks_written, ended_utc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                        "ON CONFLICT (id) DO UPDATE SET state = EXCLUDED.state, blocks_written "
                        "= EXCLUDED.blocks_written, ended_utc = EXCLUDED.ended_utc WHERE "
                        "dravo_intents.unit = EXCLUDED.unit AND EXCLUDED.ended_utc IS NOT NULL "
                        "AND (dravo_intents.ended_utc IS NULL OR dravo_intents.ended_utc < "
                        "EXCLUDED.ended_utc)"),
                    values);
                !added)
                return added;
            put += qMax(0, q.numRowsAffected());
        }
        return CResult();
    });
    return {done ? put : 0, done};
}

CResultOf<bool> CPgJournal::Begin(const CWriteIntent& intent) const
{
    // Committed before this returns: the server has it on its disk.
    const CResult begun = m_Store.WithDatabase(
        CPgStore::Ask::Usual, [&](QSqlDatabase db) { return CResult(Put(db, {intent})); });
    return {begun.Ok(), begun};
}

CResult CPgJournal::End(const CWriteIntent& intent) const
{
    return m_Store.WithDatabase(CPgStore::Ask::Usual,
                                [&](QSqlDatabase db) { return CResult(Put(db, {intent})); });
}

CResultOf<QList<CWriteIntent>> CPgJournal::Select(const QString& unit, bool unresolvedOnly) const
{
    QList<CWriteIntent> intents;
    int damaged = 0;
    const CResult asked = m_Store.WithDatabase(CPgStore::Ask::Usual, [&](QSqlDatabase db) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // The same rule as CWriteIntent::Unresolved, so that only those come over.
        const QString sql =
            QLatin1String(kColumns) +
            (unresolvedOnly ? QStringLiteral(" AND (state = 'writing' OR (state = 'failed' AND "
                                             "blocks_written > 0))")
                            : QString()) +
            QStringLiteral(" ORDER BY begun_utc, id");
        if (CResult selected = Run(q, sql, {unit}); !selected)
            return selected;
        while (q.next()) {
            CWriteIntent i;
            i.id = q.value(0).toString();
            i.unit = unit;
            i.time = PgSql::TimeOf(q.value(1));
            i.station = q.value(2).toString();
            i.user = q.value(3).toString();
            const std::optional<CParamDravo> intended = ImageOf(q.value(4), q.value(5));
            const auto state = CWriteIntent::ParseState(q.value(8).toString());
            const bool earlierKnown = !q.value(6).isNull();
            if (earlierKnown)
                i.earlier = ImageOf(q.value(6), q.value(7));
            if (!intended || !state || (earlierKnown && !i.earlier)) {
                ++damaged;
                continue;
            }
            i.intended = *intended;
            i.state = *state;
            i.blocksWritten = q.value(9).isNull() ? -1 : q.value(9).toInt();
            i.ended = PgSql::TimeOf(q.value(10));
            intents << i;
        }
        return CResult();
    });
    if (!asked)
        return {QList<CWriteIntent>(), asked};
    if (damaged > 0)
        return {intents,
                CResult::Failed(QCoreApplication::translate(
                                    "PgJournal", "Записи журнала записей прибора %1 в базе "
                                                 "повреждены (SHA-256 не совпадает с образом или "
                                                 "состояние неизвестно) и пропущены: %2")
                                    .arg(unit)
                                    .arg(damaged),
                                CReporter::Kind::Warning)};
    return intents;
}

CResultOf<QList<CWriteIntent>> CPgJournal::Unresolved(const QString& unit) const
{
    return Select(unit, true);
}

CResultOf<QList<CWriteIntent>> CPgJournal::List(const QString& unit) const
{
    return Select(unit, false);
}
