#include "PgConnection.h"

#include "PgAddress.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QSqlError>
#include <QStringList>

namespace {

// A server that does not answer costs at most this long, so that the window
// that asks never hangs for long: libpq's connect_timeout, in seconds.
constexpr int kConnectSeconds = 3;
// A statement that waits on a lock or a stuck server ends, in milliseconds.
constexpr int kStatementMs = 15000;

QAtomicInteger<quint64> g_next;

} // namespace

CPgConnection::CPgConnection(const CPgAddress& address)
    : m_Name(QStringLiteral("dravo-store-%1").arg(g_next.fetchAndAddRelaxed(1)))
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        m_Opened = CResult::Failed(QCoreApplication::translate(
            "PgConnection", "нет драйвера PostgreSQL для Qt (пакет libqt6sql6-psql)"));
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_Name);
    // Every value goes to the driver apart, which quotes it in the
    // connection string; no password is ever set here (libpq's ~/.pgpass,
    // PGPASSWORD and PGSERVICE give it).
    db.setHostName(address.host);
    db.setDatabaseName(address.dbname);
    db.setUserName(address.user);
    if (address.port > 0)
        db.setPort(address.port);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=dravo-configurator;"
                                        "options='-c statement_timeout=%2 -c lock_timeout=%2'")
                             .arg(kConnectSeconds)
                             .arg(kStatementMs));
    if (!db.open())
        m_Opened = CResult::Failed(FirstLine(db.lastError().text()));
}

CPgConnection::~CPgConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_Name, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(m_Name))
        QSqlDatabase::removeDatabase(m_Name);
}

QSqlDatabase CPgConnection::Database() const
{
    return QSqlDatabase::database(m_Name, false);
}

QString CPgConnection::FirstLine(const QString& text)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            return t;
    }
    return text.trimmed();
}
