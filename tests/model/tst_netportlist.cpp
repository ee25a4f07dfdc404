// The configurator's list of network ports in its settings.

#include "model/NetPortList.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTest>

class TestNetPortList : public QObject
{
    Q_OBJECT

private slots:
    // Points QStandardPaths at Qt's separate test folders before any test function runs.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs after each test function, a failed one too, so that storedAgain() can count on an empty
    // list at its start.
    void cleanup() { NetPortList::Store({}); }

    void cleaned()
    {
        // Trimming comes before the search for duplicates: the first entry equals the fourth only
        // without its blanks. Empty and blank entries go, and the order of first appearance stays.
        QCOMPARE(NetPortList::Cleaned({QStringLiteral(" rfc2217://a:1 "), QString(),
                                       QStringLiteral("socket://b:2"),
                                       QStringLiteral("rfc2217://a:1"), QStringLiteral("  ")}),
                 (QStringList{QStringLiteral("rfc2217://a:1"), QStringLiteral("socket://b:2")}));
        QStringList many;
        // Each port number is different, so only the limit can shorten this list, not the removal
        // of duplicates.
        for (int i = 0; i < NetPortList::kMaxPorts + 5; ++i)
            many << QStringLiteral("socket://h:%1").arg(i + 1);
        QCOMPARE(NetPortList::Cleaned(many).size(), NetPortList::kMaxPorts);
    }

    void storedAgain()
    {
        QVERIFY(NetPortList::Stored().isEmpty());
        const QStringList list{QStringLiteral("rfc2217://10.0.0.5:4001"),
                               QStringLiteral("socket://[::1]:2000")};
        NetPortList::Store(list);
        QCOMPARE(NetPortList::Stored(), list);
        // One entry comes back as a list of one.
        NetPortList::Store({list.first()});
        // A settings file may give a list of one back as a plain string, so this length needs its
        // own check.
        QCOMPARE(NetPortList::Stored(), QStringList{list.first()});
        NetPortList::Store({});
        QVERIFY(NetPortList::Stored().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNetPortList)
#include "tst_netportlist.moc"
