// dravo-sim lists only its own options: a simulator has no ports to look for
// and no line to set, so --ports, --rs485 and --net-latency, which the other
// programs take, are neither listed nor taken; what it is started from is the
// demo's template unless --data-dir names another folder.

#include "support/CliProcess.h"
#include "support/SimProcess.h"

#include <QtTest>

class TestSimOptions : public QObject
{
    Q_OBJECT

private slots:
    void helpListsItsOwnOptions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ru") << QStringLiteral("ru");
        QTest::newRow("en") << QStringLiteral("en");
    }
    void helpListsItsOwnOptions()
    {
        QFETCH(QString, language);
        const CliRun r = RunProgram(CSimProcess::BinDir() + QStringLiteral("/dravo-sim"),
                                    {QStringLiteral("--lang"), language, QStringLiteral("--help")});
        QCOMPARE(r.status, 0);
        const QString help = QString::fromUtf8(r.out);
        for (const QString& own :
             {QStringLiteral("--link"), QStringLiteral("--image"), QStringLiteral("--data-dir"),
              QStringLiteral("--lang"), QStringLiteral("--version"), QStringLiteral("--silent")})
            QVERIFY2(help.contains(own), qPrintable(own + QStringLiteral(" missing in:\n") + help));
        for (const QString& other : {QStringLiteral("--ports"), QStringLiteral("--rs485"),
                                     QStringLiteral("--net-latency"), QStringLiteral("--demo")})
            QVERIFY2(!help.contains(other), qPrintable(other + QStringLiteral(" in:\n") + help));
    }

    void othersOptionsAreRefused()
    {
        const CliRun r = RunProgram(CSimProcess::BinDir() + QStringLiteral("/dravo-sim"),
                                    {QStringLiteral("--rs485")});
        QVERIFY(r.status != 0);
        QVERIFY2(r.err.contains(QStringLiteral("rs485")), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestSimOptions)
#include "tst_simoptions.moc"
