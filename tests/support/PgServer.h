#pragma once

// A PostgreSQL server of a test's own: a cluster made with initdb in a
// temporary folder, listening only on a Unix socket there, started and
// stopped with pg_ctl. The server refuses to run as root, so under root its
// programs run as `nobody`. Header-only, so that a benchmark uses it too.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

class CPgServer
{
public:
    CPgServer() = default;
    ~CPgServer() { Stop(); }
    CPgServer(const CPgServer&) = delete;
    CPgServer& operator=(const CPgServer&) = delete;

    // The newest installed server's programs; empty when there are none.
    static QString BinDir()
    {
        const QDir root(QStringLiteral("/usr/lib/postgresql"));
        QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
        for (const QString& v : versions) {
            const QString bin = root.filePath(v + QStringLiteral("/bin"));
            if (QFile::exists(bin + QStringLiteral("/initdb")) &&
                QFile::exists(bin + QStringLiteral("/pg_ctl")) &&
                QFile::exists(bin + QStringLiteral("/psql")))
                return bin;
        }
        return QString();
    }
    // Why a test that needs a server cannot have one; empty when it can.
    static QString Missing()
    {
        return BinDir().isEmpty()
                   ? QStringLiteral("no PostgreSQL server programs in /usr/lib/postgresql/*/bin "
                                    "(scripts/setup.sh installs them)")
                   : QString();
    }

    // Makes the cluster on the first start, with the database `dravo`.
    bool Start()
    {
        if (m_Running)
            return true;
        if (!m_Made && !Make())
            return false;
        m_Running =
            Run(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), Data(), QStringLiteral("-l"), Log(), QStringLiteral("-w"),
                 QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                 QStringLiteral("-k %1 -c listen_addresses='' -c fsync=off "
                                "-c full_page_writes=off")
                     .arg(m_Dir.path()),
                 QStringLiteral("start")},
                true);
        if (m_Running && !m_HasDatabase)
            m_HasDatabase =
                Sql(QStringLiteral("CREATE DATABASE dravo"), nullptr, QStringLiteral("postgres"));
        return m_Running && m_HasDatabase;
    }
    bool Stop()
    {
        if (!m_Running)
            return true;
        m_Running = !Run(QStringLiteral("pg_ctl"),
                         {QStringLiteral("-D"), Data(), QStringLiteral("-m"),
                          QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
                         true);
        return !m_Running;
    }

    // The address of database `db` through the socket, as --store takes it.
    QString Url(const QString& db = QStringLiteral("dravo")) const
    {
        return QStringLiteral("postgresql://dravo@%1/%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_Dir.path())), db);
    }
    QString SocketDir() const { return m_Dir.path(); }

    // Runs `sql` with psql; `out` gets the rows, one a line, fields by '|'.
    bool Sql(const QString& sql, QString* out = nullptr,
             const QString& db = QStringLiteral("dravo")) const
    {
        QProcess p;
        p.start(BinDir() + QStringLiteral("/psql"),
                {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                 QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                 QStringLiteral("-h"), m_Dir.path(), QStringLiteral("-U"), QStringLiteral("dravo"),
                 QStringLiteral("-d"), db, QStringLiteral("-c"), sql});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0) {
            m_Error = QString::fromLocal8Bit(p.readAllStandardError());
            return false;
        }
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        return true;
    }

    // What psql prints for `sql` in `db`, or "error: " and what the server
    // said: a test compares it with what it expects in one step.
    QString SqlText(const QString& db, const QString& sql) const
    {
        QString out;
        return Sql(sql, &out, db) ? out : QStringLiteral("error: ") + m_Error;
    }

    // A new empty database of this server for one test; its name.
    QString NewDatabase()
    {
        const QString name = QStringLiteral("t%1").arg(++m_Databases);
        if (!Sql(QStringLiteral("CREATE DATABASE %1").arg(name)))
            qWarning("%s", qPrintable(m_Error));
        return name;
    }

    // What the last failed step said.
    QString Error() const { return m_Error; }

private:
    QString Data() const { return m_Dir.filePath(QStringLiteral("data")); }
    QString Log() const { return m_Dir.filePath(QStringLiteral("server.log")); }

    bool Make()
    {
        if (!m_Dir.isValid()) {
            m_Error = QStringLiteral("no temporary folder");
            return false;
        }
        // The folder is the server's own: its data and its socket.
        const struct passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
        if (::geteuid() == 0 && (!nobody || ::chown(QFile::encodeName(m_Dir.path()).constData(),
                                                    nobody->pw_uid, nobody->pw_gid) != 0)) {
            m_Error = QStringLiteral("cannot give %1 to nobody").arg(m_Dir.path());
            return false;
        }
        m_Made = Run(QStringLiteral("initdb"),
                     {QStringLiteral("-D"), Data(), QStringLiteral("-U"), QStringLiteral("dravo"),
                      QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                      QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("-N")},
                     false);
        return m_Made;
    }

    // One of the server's programs, as the unprivileged user under root.
    bool Run(const QString& program, const QStringList& args, bool withLog)
    {
        QString exe = BinDir() + QLatin1Char('/') + program;
        QStringList all = args;
        if (::geteuid() == 0) {
            all = QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                              exe} +
                  args;
            exe = QStringLiteral("runuser");
        }
        QProcess p;
        p.setWorkingDirectory(m_Dir.path());
        p.start(exe, all);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0) {
            m_Error = program + QStringLiteral(": ") +
                      QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
            if (withLog) {
                QFile log(Log());
                if (log.open(QIODevice::ReadOnly))
                    m_Error +=
                        QStringLiteral("\n") + QString::fromLocal8Bit(log.readAll().right(2000));
            }
            return false;
        }
        return true;
    }

    QTemporaryDir m_Dir;
    bool m_Made = false;
    bool m_Running = false;
    bool m_HasDatabase = false;
    int m_Databases = 0;
    mutable QString m_Error;
};
