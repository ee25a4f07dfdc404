// The plant's journal of writes against a real PostgreSQL server of the
// test's own: an intent begun at one station is found at another with every
// fact, closed by its end, and an older end never undoes a later one; a row
// whose images are not what their hashes say is left out; a database of
// schema version 2 gains the journal. Behind a folder, what the database did
// not take is kept here, counted in, and sent by store sync once.

#include "store/FallbackStore.h"
#include "store/PgStore.h"
#include "store/PgSync.h"
#include "support/PgServer.h"
#include "support/PgStandIns.h"

#include "model/ConverterIdentity.h"
#include "model/ParamDravo.h"
#include "model/WriteJournal.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

CParamDravo Pattern(quint8 salt)
{
    CParamDravo image;
    for (int i = 0; i < CParamDravo::Size; ++i)
        image.m_Data[i] = quint8(i * 9 + salt);
    return image;
}

CWriteIntent IntentOf(const CParamDravo& earlier, const QString& station)
{
    CWriteIntent i;
    i.id = CWriteIntent::NewId();
    i.unit = UnitFingerprint(earlier);
    i.station = station;
    i.user = QStringLiteral("tech");
    i.time = QDateTime::currentDateTimeUtc().addSecs(-60);
    i.intended = earlier;
    i.intended.m_Data[260] ^= 0x0f;
    i.earlier = earlier;
    return i;
}

CWriteIntent Ended(CWriteIntent i, CWriteIntent::State state, int blocks, int afterSecs)
{
    i.state = state;
    i.blocksWritten = blocks;
    i.ended = i.time.addSecs(afterSecs);
    return i;
}

} // namespace

class TestPgJournal : public QObject
{
    Q_OBJECT

    CPgServer m_Server;
    QTemporaryDir m_Dir;
    SensorCatalog m_Sensors;

    std::shared_ptr<CPgStore> Database(const QString& url) const
    {
        return std::make_shared<CPgStore>(CPgAddress::Parse(url).Value(), m_Sensors, 2000);
    }

private slots:
    void initTestCase()
    {
        if (const QString missing = CPgServer::Missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY2(m_Server.Start(), qPrintable(m_Server.Error()));
        FillDefaultSensors(m_Sensors);
    }
    void cleanup() { QCOMPARE(QSqlDatabase::connectionNames(), QStringList()); }

    void seenAtAnotherStation()
    {
        const QString db = m_Server.NewDatabase();
        const auto bench = Database(m_Server.Url(db));
        const auto desk = Database(m_Server.Url(db));
        const CWriteIntent begun = IntentOf(Pattern(1), QStringLiteral("bench-1"));
        const CResultOf<bool> recorded = bench->Journal()->Begin(begun);
        QVERIFY2(recorded.Value() && recorded.Ok(), qPrintable(recorded.Message()));

        const CResultOf<QList<CWriteIntent>> open = desk->Journal()->Unresolved(begun.unit);
        QVERIFY2(open.Ok(), qPrintable(open.Message()));
        QCOMPARE(open.Value().size(), 1);
        const CWriteIntent& found = open.Value()[0];
        QCOMPARE(found.id, begun.id);
        QCOMPARE(found.station, QStringLiteral("bench-1"));
        QCOMPARE(found.user, begun.user);
        QCOMPARE(found.time, begun.time);
        QVERIFY(found.intended == begun.intended);
        QVERIFY(found.earlier && *found.earlier == *begun.earlier);
        QCOMPARE(found.state, CWriteIntent::State::Open);
        QCOMPARE(found.blocksWritten, -1);

        QVERIFY(bench->Journal()->End(Ended(begun, CWriteIntent::State::Failed, 20, 5)).Ok());
        QCOMPARE(desk->Journal()->Unresolved(begun.unit).Value().value(0).blocksWritten, 20);
        // The desk resolves it; the bench's older end, sent late, changes nothing.
        QVERIFY(desk->Journal()->End(Ended(begun, CWriteIntent::State::Superseded, 20, 30)).Ok());
        QVERIFY(bench->Journal()->End(Ended(begun, CWriteIntent::State::Failed, 40, 10)).Ok());
        QVERIFY(desk->Journal()->Unresolved(begun.unit).Value().isEmpty());
        const QList<CWriteIntent> all = bench->Journal()->List(begun.unit).Value();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].state, CWriteIntent::State::Superseded);
        QCOMPARE(all[0].blocksWritten, 20);
        QCOMPARE(m_Server.SqlText(db, QStringLiteral("SELECT count(*) FROM dravo_units")),
                 QStringLiteral("1"));
    }

    // What the database gives back is checked as a copy is.
    void damagedRowIsLeftOut_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("intended's hash") << QStringLiteral("intended_sha256 = 'x'");
        QTest::newRow("earlier's bytes")
            << QStringLiteral("earlier = overlay(earlier placing '\\xff'::bytea from 10)");
        QTest::newRow("a state of no program")
            << QStringLiteral("state = 'writing'; ALTER TABLE dravo_intents DROP CONSTRAINT "
                              "dravo_intents_state_check; UPDATE dravo_intents SET state = 'x'");
    }
    void damagedRowIsLeftOut()
    {
        QFETCH(QString, damage);
        const QString db = m_Server.NewDatabase();
        const auto store = Database(m_Server.Url(db));
        const CWriteIntent good = IntentOf(Pattern(2), QStringLiteral("bench-1"));
        CWriteIntent bad = IntentOf(Pattern(2), QStringLiteral("bench-1"));
        bad.time = good.time.addSecs(1);
        QVERIFY(store->Journal()->Begin(good).Value());
        QVERIFY(store->Journal()->Begin(bad).Value());
        QCOMPARE(m_Server.SqlText(db, QStringLiteral("UPDATE dravo_intents SET %1 WHERE id = '%2'")
                                          .arg(damage, bad.id)),
                 QString());
        const CResultOf<QList<CWriteIntent>> all = store->Journal()->List(good.unit);
        QCOMPARE(all.Value().size(), 1);
        QCOMPARE(all.Value()[0].id, good.id);
        QVERIFY2(!all.Ok() && all.Message().contains(QStringLiteral("повреждены")),
                 qPrintable(all.Message()));
        // A damaged row is no failure of the database: it is asked again at once.
        const CResultOf<QList<CWriteIntent>> open = store->Journal()->Unresolved(good.unit);
        QCOMPARE(open.Value().size(), 1);
        QCOMPARE(open.Value()[0].id, good.id);
    }

    // A database of the version before the journal gains it on first use.
    void versionTwoGainsTheJournal()
    {
        const QString db = m_Server.NewDatabase();
        QVERIFY(Database(m_Server.Url(db))->Check().Ok());
        QCOMPARE(
            m_Server.SqlText(db, QStringLiteral("DROP TABLE dravo_intents; UPDATE dravo_schema SET "
                                                "version = 2")),
            QString());
        const auto store = Database(m_Server.Url(db));
        const CResultOf<int> checked = store->Check();
        QVERIFY2(checked.Ok(), qPrintable(checked.Message()));
        QCOMPARE(checked.Value(), 3);
        const CWriteIntent i = IntentOf(Pattern(3), QStringLiteral("bench-1"));
        QVERIFY(store->Journal()->Begin(i).Value());
        QCOMPARE(m_Server.SqlText(
                     db, QStringLiteral("SELECT state, octet_length(intended) FROM dravo_intents")),
                 QStringLiteral("writing|512"));
    }

    // The database silent: the intent and its end are kept here, with the
    // warning, and found here. Back: both sides together, the folder's end
    // closing what the database still has open; store sync sends what the
    // database lacks once, and a later end there closes it here too.
    void keptHereThenSynced()
    {
        const QString db = m_Server.NewDatabase();
        const QString local = m_Dir.filePath(QStringLiteral("field"));
        const auto up =
            std::make_shared<CFallbackStore>(Database(m_Server.Url(db)), CBackupStore(local));
        const CWriteIntent there = IntentOf(Pattern(4), QStringLiteral("field"));
        QVERIFY(up->Journal()->Begin(there).Value());
        QVERIFY(!up->Local().FileJournal().Holds(there.unit, there.id));
        const CWriteIntent here = IntentOf(Pattern(4), QStringLiteral("field"));
        {
            PgStandIns::CSilentServer silent;
            QVERIFY(silent.Start());
            const CFallbackStore down(Database(silent.Url(db)), CBackupStore(local));
            const CResultOf<bool> begun = down.Journal()->Begin(here);
            QVERIFY(begun.Value());
            QVERIFY2(begun.Message().contains(QStringLiteral("store sync")),
                     qPrintable(begun.Message()));
            QVERIFY(down.Local().FileJournal().Holds(here.unit, here.id));
            const CResult ended =
                down.Journal()->End(Ended(there, CWriteIntent::State::Proved, 64, 5));
            QCOMPARE(ended.Kind(), CReporter::Kind::Warning);
            const auto open = down.Journal()->Unresolved(here.unit);
            QCOMPARE(open.Value().size(), 1);
            QCOMPARE(open.Value()[0].id, here.id);
        }
        // The database has `there` open still; the folder's end closes it.
        QCOMPARE(Database(m_Server.Url(db))->Journal()->Unresolved(here.unit).Value().size(), 1);
        auto open = up->Journal()->Unresolved(here.unit);
        QVERIFY2(open.Ok(), qPrintable(open.Message()));
        QCOMPARE(open.Value().size(), 1);
        QCOMPARE(open.Value()[0].id, here.id);

        const CResultOf<CPgSync::Synced> synced = CPgSync::Of(up)->Run();
        QVERIFY2(synced.Ok(), qPrintable(synced.Message()));
        QCOMPARE(synced.Value().intents, 2);
        QCOMPARE(CPgSync::Of(up)->Run().Value().intents, 0);
        const auto plant = Database(m_Server.Url(db))->Journal()->Unresolved(here.unit).Value();
        QCOMPARE(plant.size(), 1);
        QCOMPARE(plant[0].id, here.id);

        // Resolved at another station: closed here too.
        QVERIFY(Database(m_Server.Url(db))
                    ->Journal()
                    ->End(Ended(here, CWriteIntent::State::NothingWritten, 0, 20))
                    .Ok());
        open = up->Journal()->Unresolved(here.unit);
        QVERIFY2(open.Ok(), qPrintable(open.Message()));
        QVERIFY(open.Value().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPgJournal)
#include "tst_pgjournal.moc"
