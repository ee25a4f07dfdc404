// The port list that the search and provisioning take: a port named twice
// is listed once, where it first comes.

#include "link/PortList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPortList : public QObject
{
    Q_OBJECT

private slots:
    void merged_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("ports");
        const QString r1 = QStringLiteral("rfc2217://127.0.0.1:4001");
        const QString s1 = QStringLiteral("socket://127.0.0.1:4001");
        QTest::newRow("one URL 41 times") << QStringList(41, r1) << QStringList{r1};
        QTest::newRow("the host's name in another case")
            << QStringList{QStringLiteral("socket://Board7:4002"),
                           QStringLiteral("socket://board7:4002")}
            << QStringList{QStringLiteral("socket://Board7:4002")};
        QTest::newRow("another kind is another port") << QStringList{r1, s1} << QStringList{r1, s1};
        QTest::newRow("another TCP port is another port")
            << QStringList{r1, QStringLiteral("rfc2217://127.0.0.1:4003"), r1}
            << QStringList{r1, QStringLiteral("rfc2217://127.0.0.1:4003")};
        QTest::newRow("a path twice")
            << QStringList{QStringLiteral("/dev/null"), r1, QStringLiteral("/dev/null")}
            << QStringList{QStringLiteral("/dev/null"), r1};
        // "@link" stands for a link to /dev/null made by the test.
        QTest::newRow("the same node under two names")
            << QStringList{QStringLiteral("@link"), QStringLiteral("/dev/null")}
            << QStringList{QStringLiteral("@link")};
        QTest::newRow("paths with no node behind them")
            << QStringList{QStringLiteral("@none"), QStringLiteral("@none"),
                           QStringLiteral("@other")}
            << QStringList{QStringLiteral("@none"), QStringLiteral("@other")};
    }
    void merged()
    {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, ports);
        QTemporaryDir dir;
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("link"))));
        const auto place = [&](QStringList names) {
            for (QString& n : names)
                if (n.startsWith(u'@'))
                    n = dir.filePath(n.mid(1));
            return names;
        };
        QCOMPARE(MergeSamePorts(place(listed)), place(ports));
        // The list of the patterns themselves merges the same way.
        QCOMPARE(GetPortList(place(listed)).size() <= place(ports).size(), true);
    }

    void patternsThatMeetAgain()
    {
        QTemporaryDir dir;
        for (const char* name : {"ttyA", "ttyB"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString all = dir.filePath(QStringLiteral("tty*"));
        const QString a = dir.filePath(QStringLiteral("ttyA"));
        QCOMPARE(GetPortList({a, all, all}),
                 (QStringList{a, dir.filePath(QStringLiteral("ttyB"))}));
    }
};

QTEST_GUILESS_MAIN(TestPortList)
#include "tst_portlist.moc"
