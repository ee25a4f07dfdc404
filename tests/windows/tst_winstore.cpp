// The plant's register under Wine: dravo-cli.exe keeps its copies in a
// PostgreSQL database through Qt's driver and libpq, whose password comes
// from %APPDATA%\postgresql\pgpass.conf as libpq has it on Windows.

#include "WinPrograms.h"
#include "WineRig.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestWinStore : public QObject
{
    Q_OBJECT

private:
    QString m_Port;
    QString m_Password;

    QString Address() const
    {
        return QStringLiteral("postgresql://dravo@127.0.0.1:%1/dravo").arg(m_Port);
    }
    static QString PasswordFile()
    {
        return qEnvironmentVariable("APPDATA") + QStringLiteral("/postgresql/pgpass.conf");
    }

private slots:
    void initTestCase()
    {
        m_Port = WineRig::Path("PG_PORT");
        m_Password = WineRig::Path("PG_PASSWORD");
        if (m_Port.isEmpty())
            QSKIP("PostgreSQL's server is not installed on the build machine (scripts/setup.sh "
                  "installs it)");
    }

    void cleanup() { QFile::remove(PasswordFile()); }

    void withoutThePasswordFileTheStoreDoesNotAnswer()
    {
        QFile::remove(PasswordFile());
        const WinRun r =
            RunCli({QStringLiteral("--store"), Address(), QStringLiteral("--lang"),
                    QStringLiteral("en"), QStringLiteral("store"), QStringLiteral("check")});
        QCOMPARE(r.status, 1);
    }

    void copiesGoToTheDatabase()
    {
        WINE_RIG_PORT(com, "CONVERTER");
        QVERIFY(QDir().mkpath(QFileInfo(PasswordFile()).path()));
        QFile file(PasswordFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            QStringLiteral("127.0.0.1:%1:dravo:dravo:%2\n").arg(m_Port, m_Password).toUtf8());
        file.close();
        const WinRun check = RunCli({QStringLiteral("--store"), Address(), QStringLiteral("store"),
                                     QStringLiteral("check")});
        QVERIFY2(check.status == 0, qPrintable(check.err + QString::fromUtf8(check.out)));
        const WinRun read = RunCli({QStringLiteral("--store"), Address(), QStringLiteral("read"),
                                    QStringLiteral("--port"), com});
        QVERIFY2(read.status == 0, qPrintable(read.err));
        // The copy is the database's: history asked of it lists it.
        const WinRun history = RunCli({QStringLiteral("--store"), Address(),
                                       QStringLiteral("history"), QStringLiteral("--json")});
        QVERIFY2(history.status == 0, qPrintable(history.err));
        QVERIFY2(history.out.contains("\"read\""), history.out.constData());
    }
};

QTEST_GUILESS_MAIN(TestWinStore)
#include "tst_winstore.moc"
