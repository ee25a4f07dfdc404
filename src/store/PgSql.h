#pragma once

#include "model/Result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// What every query of a plant's store goes through: only constant text as
// SQL, every value from outside bound to a prepared statement, and the
// driver's failures as one line for the user.
namespace PgSql {

QString ErrorOf(const QSqlQuery& q);
QString ErrorOf(const QSqlDatabase& db);

// A statement of `q` failed: its message, and a transaction it aborted
// rolled back at once (see PgSql.cpp).
CResult Failed(QSqlQuery& q);
// Whether `db` is inside a transaction, aborted or not.
bool TransactionOpen(const QSqlDatabase& db);

// Constant SQL, run as it is.
CResult Exec(QSqlQuery& q, const QString& sql);
// Prepared, each value bound apart, run.
CResult Run(QSqlQuery& q, const QString& sql, const QVariantList& values);
// The statement `q` was prepared with, run again with other values.
CResult Rerun(QSqlQuery& q, const QVariantList& values);

// NULL unless `known`.
QVariant NullableInt(bool known, int value);
// A text column that is never NULL: the driver binds a null QString as NULL.
QVariant Text(const QString& text);
// NULL for an empty text.
QVariant NullableText(const QString& text);
// A time column read as milliseconds since the epoch, in UTC; NULL is a null time.
QDateTime TimeOf(const QVariant& ms);

// Everything `work` does or nothing: its failure, or the commit's, rolls back.
template <typename F> CResult InTransaction(QSqlDatabase& db, F work)
{
    if (!db.transaction())
        return CResult::Failed(ErrorOf(db));
    CResult done = work();
    if (done && !db.commit())
        done = CResult::Failed(ErrorOf(db));
    if (!done) {
        if (!done.HasMessage())
            done = CResult::Failed(ErrorOf(db));
        // Not once more where a failed statement rolled it back already:
        // the server would warn that there is no transaction.
        if (TransactionOpen(db))
            db.rollback();
    }
    return done;
}

} // namespace PgSql
