// A plant's store never holds a call past its bound: a server that
// completed the login and then says nothing, and a real server frozen in the
// middle of a call, cost a call its bound and no more; what they did not
// take stays on this station, with the one warning.

#include "store/FallbackStore.h"
#include "store/PgStore.h"
#include "support/PgServer.h"
#include "support/PgStandIns.h"

#include "model/ConverterIdentity.h"
#include "model/ParamDravo.h"
#include "model/WriteJournal.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The shortest bound a program takes (--store-timeout 2).
constexpr int kBoundMs = 2000;

CParamDravo Pattern(quint8 salt)
{
    CParamDravo image;
    for (int i = 0; i < CParamDravo::Size; ++i)
        image.m_Data[i] = quint8(i * 5 + salt);
    return image;
}

CWriteIntent IntentFor(const CParamDravo& earlier)
{
    CWriteIntent i;
    i.id = CWriteIntent::NewId();
    i.unit = UnitFingerprint(earlier);
    i.station = QStringLiteral("bench-1");
    i.user = QStringLiteral("tech");
    i.time = QDateTime::currentDateTimeUtc();
    i.intended = earlier;
    i.intended.m_Data[200] ^= 0x55;
    i.earlier = earlier;
    return i;
}

} // namespace

class TestPgBound : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    SensorCatalog m_Sensors;

    std::shared_ptr<CPgStore> On(const QString& url) const
    {
        return std::make_shared<CPgStore>(CPgAddress::Parse(url).Value(), m_Sensors, kBoundMs);
    }

private slots:
    void initTestCase()
    {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            QSKIP("no PostgreSQL driver for Qt (libqt6sql6-psql)");
        FillDefaultSensors(m_Sensors);
    }
    void cleanup() { QCOMPARE(QSqlDatabase::connectionNames(), QStringList()); }

    // Every kind of call to a server that took the login and then went
    // silent: it ends, saying that the database did not answer in time,
    // and the server had been asked something.
    void silentServerCostsTheBound_data()
    {
        QTest::addColumn<int>("call");
        QTest::newRow("check") << 0;
        QTest::newRow("copy") << 1;
        QTest::newRow("history") << 2;
        QTest::newRow("journal begin") << 3;
        QTest::newRow("journal unresolved") << 4;
        QTest::newRow("journal end") << 5;
        QTest::newRow("listing") << 6;
    }
    void silentServerCostsTheBound()
    {
        QFETCH(int, call);
        PgStandIns::CSilentServer silent;
        QVERIFY(silent.Start());
        const auto store = On(silent.Url());
        const CParamDravo image = Pattern(1);
        const CWriteIntent intent = IntentFor(image);
        const std::function<CResult()> calls[] = {
            [&] { return CResult(store->Check()); },
            [&] { return store->Keep(image, IStore::Origin::Read); },
            [&] { return CResult(store->History(intent.unit)); },
            [&] { return CResult(store->Journal()->Begin(intent)); },
            [&] { return CResult(store->Journal()->Unresolved(intent.unit)); },
            [&] { return store->Journal()->End(intent); },
            [&] {
                IStore::Lister to;
                to.copy = [](const IStore::Listed&) {};
                to.write = [](const CWriteIntent&, const QString&) {};
                return CResult(store->ListHistory(QString(), to));
            },
        };
        const CResult r = calls[call]();
        QVERIFY(!r.Ok());
        QVERIFY2(r.Message().contains(QStringLiteral("не отвечает: нет ответа за 2 с")),
                 qPrintable(r.Message()));
        QVERIFY(silent.Queries() > 0);
    }

    // Behind a folder: the copy and the intent are kept here with the one
    // warning; the intent is recorded, and found here.
    void silentServerLeavesItHere()
    {
        PgStandIns::CSilentServer silent;
        QVERIFY(silent.Start());
        const CFallbackStore store(On(silent.Url()),
                                   CBackupStore(m_Dir.filePath(QStringLiteral("here")), kBoundMs));
        const CParamDravo image = Pattern(2);
        const CResult kept = store.Keep(image, IStore::Origin::Read);
        QCOMPARE(kept.Kind(), CReporter::Kind::Warning);
        QVERIFY2(kept.Message().contains(QStringLiteral("нет ответа за 2 с")) &&
                     kept.Message().contains(QStringLiteral("store sync")),
                 qPrintable(kept.Message()));
        QCOMPARE(store.Local().List(UnitFingerprint(image)).size(), 1);

        const CWriteIntent intent = IntentFor(image);
        const CResultOf<bool> begun = store.Journal()->Begin(intent);
        QVERIFY(begun.Value());
        QVERIFY2(begun.Message().contains(QStringLiteral("store sync")),
                 qPrintable(begun.Message()));
        QVERIFY(store.Local().FileJournal().Holds(intent.unit, intent.id));
        const auto open = store.Journal()->Unresolved(intent.unit);
        QCOMPARE(open.Value().size(), 1);
        QCOMPARE(open.Value()[0].id, intent.id);
    }

    // A real server behind a relay that stops passing anything on in the
    // middle: the call in flight ends at its bound; once the relay passes
    // again, the server answers again.
    void frozenServerCostsTheBound()
    {
        if (const QString missing = CPgServer::Missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        CPgServer server;
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        PgStandIns::CFreezingProxy proxy(server.SocketDir());
        QVERIFY(proxy.Start());
        const auto store = On(proxy.Url());
        const CParamDravo image = Pattern(3);
        const CResultOf<int> before = store->Check();
        QVERIFY2(before.Ok(), qPrintable(before.Message()));
        const CWriteIntent intent = IntentFor(image);
        QVERIFY(store->Journal()->Begin(intent).Value());

        proxy.Freeze(true);
        const CResult kept = store->Keep(image, IStore::Origin::Written);
        QVERIFY(!kept.Ok());
        QVERIFY2(kept.Message().contains(QStringLiteral("нет ответа за 2 с")),
                 qPrintable(kept.Message()));
        proxy.Freeze(false);
        const CResultOf<int> after = store->Check();
        QVERIFY2(after.Ok(), qPrintable(after.Message()));
        const auto open = store->Journal()->Unresolved(intent.unit);
        QVERIFY2(open.Ok(), qPrintable(open.Message()));
        QCOMPARE(open.Value().size(), 1);
        QVERIFY(open.Value()[0].intended == intent.intended);
        proxy.Stop();
    }

    // A listing holds no bound of its own while its rows come; once they
    // stop (the relay frozen after the first row), it ends at the bound
    // with the rows that came and the warning.
    void listingFrozenMidwayEndsAtTheBound()
    {
        if (const QString missing = CPgServer::Missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        CPgServer server;
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        PgStandIns::CFreezingProxy proxy(server.SocketDir());
        QVERIFY(proxy.Start());
        const auto store = On(proxy.Url());
        QVERIFY(store->Check());
        constexpr int kRows = 20000;
        QVERIFY2(
            server.Sql(
                QStringLiteral(
                    "INSERT INTO dravo_units SELECT 'u' || n, now() FROM generate_series(1, "
                    "100) n; INSERT INTO dravo_copies (unit, taken_utc, origin, station, "
                    "os_user, image, sha256) SELECT 'u' || (n % 100 + 1), now() - n * interval "
                    "'1 s', 'read', 'bench', 'tech', i, encode(sha256(i), 'hex') FROM "
                    "generate_series(1, %1) n, LATERAL (SELECT decode(repeat(lpad(to_hex(n % "
                    "256), 2, '0'), 512), 'hex') AS i) b")
                    .arg(kRows)),
            qPrintable(server.Error()));
        int listed = 0;
        IStore::Lister to;
        to.copy = [&](const IStore::Listed&) {
            if (++listed == 1)
                proxy.Freeze(true);
        };
        to.write = [](const CWriteIntent&, const QString&) {};
        const CResultOf<bool> done = store->ListHistory(QString(), to);
        proxy.Freeze(false);
        QVERIFY(!done.Ok());
        QVERIFY2(done.Message().contains(QStringLiteral("нет ответа за 2 с")),
                 qPrintable(done.Message()));
        QVERIFY2(listed > 0 && listed < kRows, qPrintable(QString::number(listed)));
        proxy.Stop();
    }
};

QTEST_GUILESS_MAIN(TestPgBound)
#include "tst_pgbound.moc"
