// A password given in a database's address, in any of the forms libpq takes
// one, is refused before anything is opened and never printed: not on
// standard error, not in the JSON error.

#include "support/CliProcess.h"

#include <QTest>

class TestCliSecrets : public QObject
{
    Q_OBJECT

private slots:
    void passwordNeverPrinted_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("json");
        const QStringList addresses{
            QStringLiteral("postgresql://dravo:ab/S3cretX@db/dravo"),
            QStringLiteral("postgresql://dravo:p@S3cretX@db/dravo"),
            QStringLiteral("postgresql://db/dravo?password=S3cretX"),
            QStringLiteral("host=db dbname=dravo password=S3cretX"),
        };
        for (const QString& a : addresses) {
            QTest::newRow(qPrintable(a + QStringLiteral(" (text)"))) << a << false;
            QTest::newRow(qPrintable(a + QStringLiteral(" (json)"))) << a << true;
        }
    }
    void passwordNeverPrinted()
    {
        QFETCH(QString, address);
        QFETCH(bool, json);
        QStringList args{QStringLiteral("--store"), address};
        if (json)
            args << QStringLiteral("--json");
        args << QStringLiteral("history");
        const CliRun r = RunCli(args);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("~/.pgpass")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("S3cretX")), qPrintable(r.err));
        QVERIFY2(!r.out.contains("S3cretX"), r.out.constData());
        if (json)
            QVERIFY2(r.out.contains("pgpass"), r.out.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliSecrets)
#include "tst_cli_secrets.moc"
