#include "PgConnection.h"

#include "PgAddress.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QSqlError>
#include <QStringList>

namespace {

QAtomicInteger<quint64> g_next;

} // namespace

CPgConnection::CPgConnection(const CPgAddress& address, int boundMs)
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
    // libpq's own bounds, in whole seconds (the connection's at least 2, as
    // libpq takes it): the connection's making; a network that stops
    // answering, seen by keepalives while waiting and by unacknowledged data
    // while sending. The server ends a statement or a lock wait itself at the
    // same bound. The bound of the whole use, whatever the server or the
    // network does, is the deadline's.
    const int seconds = qMax(1, (boundMs + 999) / 1000);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=dravo-configurator;"
                                        "keepalives=1;keepalives_idle=%2;keepalives_interval=1;"
                                        "keepalives_count=%2;tcp_user_timeout=%3;"
                                        "options='-c statement_timeout=%3 -c lock_timeout=%3'")
                             .arg(qMax(2, seconds))
                             .arg(seconds)
                             .arg(boundMs));
    m_Deadline = std::make_unique<CPgDeadline>(db.driver(), boundMs);
    // A connection cut while the driver set it up may still call itself open.
    if (!db.open() || m_Deadline->Passed())
        m_Opened = CResult::Failed(FirstLine(db.lastError().text()));
}

CPgConnection::~CPgConnection()
{
    // Nothing may be cut once the connection is closed: its descriptor may
    // belong to another file by then.
    m_Deadline.reset();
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
