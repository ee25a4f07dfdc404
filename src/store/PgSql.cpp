#include "PgSql.h"

#include "PgConnection.h"

#include <QSqlError>

namespace PgSql {

QString ErrorOf(const QSqlQuery& q)
{
    return CPgConnection::FirstLine(q.lastError().text());
}

QString ErrorOf(const QSqlDatabase& db)
{
    return CPgConnection::FirstLine(db.lastError().text());
}

CResult Exec(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        return CResult::Failed(ErrorOf(q));
    return CResult();
}

CResult Run(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    if (!q.prepare(sql))
        return CResult::Failed(ErrorOf(q));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        return CResult::Failed(ErrorOf(q));
    return CResult();
}

CResult Rerun(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        return CResult::Failed(ErrorOf(q));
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

} // namespace PgSql
