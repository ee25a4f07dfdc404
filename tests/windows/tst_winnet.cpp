// Network ports under Wine: dravo-cli.exe reaches a converter behind
// ser2net through libgensio's own Windows loop, RFC 2217 (the line set by
// the program) and a raw socket alike.

#include "WinPrograms.h"
#include "WineRig.h"

#include <QTest>

class TestWinNet : public QObject
{
    Q_OBJECT

private slots:
    void readsBehindAServer_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("rfc2217") << WineRig::Path("RFC2217");
        QTest::newRow("socket") << WineRig::Path("SOCKET");
    }

    void readsBehindAServer()
    {
        QFETCH(QString, url);
        if (url.isEmpty())
            QSKIP("ser2net is not installed on the build machine (scripts/setup.sh installs it)");
        const WinRun r =
            RunCli({QStringLiteral("--lang"), QStringLiteral("ru"), QStringLiteral("--no-backup"),
                    QStringLiteral("read"), QStringLiteral("--port"), url});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("Термопара ТХА (K)"), r.out.constData());
    }

    void searchListsTheServersPort()
    {
        const QString url = WineRig::Path("RFC2217");
        if (url.isEmpty())
            QSKIP("ser2net is not installed on the build machine (scripts/setup.sh installs it)");
        const WinRun r = RunCli({QStringLiteral("--no-backup"), QStringLiteral("--ports"), url,
                                 QStringLiteral("search"), QStringLiteral("--json")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("\"answered\""), r.out.constData());
    }
};

QTEST_GUILESS_MAIN(TestWinNet)
#include "tst_winnet.moc"
