#include "PgSql.h"

#include "PgConnection.h"

#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

namespace {

// libpq's handle of the driver's connection; null while it has none.
PGconn* HandleOf(const QSqlDriver* driver)
{
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// A statement that failed inside a transaction leaves it aborted: every
// later statement fails, even the driver's own freeing of a prepared
// statement, which the driver then complains of on standard error (a role
// that may only read, refused its first insert). The transaction is rolled
// back at once instead, so that the one failure is the caller's to say.
void LeaveFailedTransaction(const QSqlDriver* driver)
{
    PGconn* connection = HandleOf(driver);
    if (connection && PQtransactionStatus(connection) == PQTRANS_INERROR)
        PQclear(PQexec(connection, "ROLLBACK"));
}

} // namespace

namespace PgSql {

bool TransactionOpen(const QSqlDatabase& db)
{
    PGconn* connection = HandleOf(db.driver());
    if (!connection)
        return true;
    const PGTransactionStatusType status = PQtransactionStatus(connection);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

QString ErrorOf(const QSqlQuery& q)
{
    return CPgConnection::FirstLine(q.lastError().text());
}

QString ErrorOf(const QSqlDatabase& db)
{
    return CPgConnection::FirstLine(db.lastError().text());
}

CResult Failed(QSqlQuery& q)
{
    const CResult failed = CResult::Failed(ErrorOf(q));
    LeaveFailedTransaction(q.driver());
    return failed;
}

CResult Exec(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        return Failed(q);
    return CResult();
}

CResult Run(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    if (!q.prepare(sql))
        return Failed(q);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        return Failed(q);
    return CResult();
}

CResult Rerun(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        return Failed(q);
    return CResult();
}

QVariant NullableInt(bool known, int value)
{
    return known ? QVariant(value) : QVariant(QMetaType::fromType<int>());
}

QVariant Text(const QString& text)
{
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

QVariant NullableText(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QDateTime TimeOf(const QVariant& ms)
{
    return ms.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms.toLongLong(), Qt::UTC);
}

} // namespace PgSql
