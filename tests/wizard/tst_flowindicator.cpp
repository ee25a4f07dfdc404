// The indicator after the wizard's roads end: it follows the port, so that a
// port that could not be opened again for a write (a device server that
// died, an adapter pulled) leaves no converter shown as connected, while a
// converter that refused a block on an open port is still there; and Next
// with no port to choose says so.

#include "FlowFixture.h"

#include "link/DeviceMessages.h"

#include <QTest>

Q_DECLARE_METATYPE(CSimConfig)

class TestFlowIndicator : public QObject
{
    Q_OBJECT

private slots:
    void indicatorFollowsThePort_data()
    {
        QTest::addColumn<CSimConfig>("config");
        QTest::addColumn<bool>("unplug");
        QTest::addColumn<quint8>("connected");
        QTest::newRow("the port gone before the write") << CSimConfig{} << true << quint8(0);
        CSimConfig rejecting;
        rejecting.RejectBlocks = {3};
        QTest::newRow("a block refused on an open port") << rejecting << false << quint8(1);
    }
    void indicatorFollowsThePort()
    {
        QFETCH(CSimConfig, config);
        QFETCH(bool, unplug);
        QFETCH(quint8, connected);
        Fixture f(config);
        QVERIFY(f.ReadAndEdit());
        QCOMPARE(f.app.m_Connected, quint8(1));
        const int shown = f.view.linkShown;
        if (unplug)
            f.port.Unplug(kPortA);
        f.flow.Write();
        QCOMPARE(f.reporter.messages.size(), 1);
        QCOMPARE(f.reporter.messages[0].kind, CReporter::Kind::Error);
        QCOMPARE(f.flow.Stage(), 1);
        QCOMPARE(f.app.m_Connected, connected);
        if (!connected)
            QVERIFY(f.view.linkShown > shown);
    }

    void noPortToChoose()
    {
        Fixture f;
        f.app.m_Connected = 1;
        f.view.port = QString();
        f.flow.Next();
        QCOMPARE(f.reporter.Texts(), QStringList{DeviceMessages::NoPortChosen()});
        QCOMPARE(f.reporter.messages[0].kind, CReporter::Kind::Error);
        QCOMPARE(f.flow.Stage(), 0);
        QCOMPARE(f.app.m_Connected, quint8(0));
        // Nothing was asked of the link: there was no port to open.
        QVERIFY(f.link.requests.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFlowIndicator)
#include "tst_flowindicator.moc"
