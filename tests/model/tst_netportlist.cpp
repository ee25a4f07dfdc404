// The configurator's list of network ports, as it is kept (the settings
// themselves: tests/app/tst_windowsettings.cpp).

#include "model/NetPortList.h"

#include <QTest>

class TestNetPortList : public QObject
{
    Q_OBJECT

private slots:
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
};

QTEST_GUILESS_MAIN(TestNetPortList)
#include "tst_netportlist.moc"
