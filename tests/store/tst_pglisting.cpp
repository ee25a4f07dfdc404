// The register's listing against a real PostgreSQL server: one query hands
// on what the unit-by-unit calls give (every unit's copies and writes of the
// journal, in time order, a write before a copy of the same time); a unit is
// looked up by its name; and behind a folder, the writes kept here are
// merged in where their time puts them, each write once with its later
// record, the units only this station knows after the database's.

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

#include <memory>

namespace {

CParamDravo Pattern(quint8 salt)
{
    CParamDravo image;
    for (int i = 0; i < CParamDravo::Size; ++i)
        image.m_Data[i] = quint8(i * 13 + salt);
    return image;
}

const QDateTime kStart(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);

CWriteIntent IntentAt(const CParamDravo& image, int minute, CWriteIntent::State state)
{
    CWriteIntent i;
    i.id = CWriteIntent::NewId();
    i.unit = UnitFingerprint(image);
    i.station = QStringLiteral("bench-1");
    i.user = QStringLiteral("tech");
    i.time = kStart.addSecs(60 * minute);
    i.intended = image;
    i.intended.m_Data[260] ^= 0x0f;
    i.earlier = image;
    i.state = state;
    if (state != CWriteIntent::State::Open) {
        i.blocksWritten = state == CWriteIntent::State::Failed ? 5 : CParamDravo::BlockCount;
        i.ended = i.time.addSecs(20);
    }
    return i;
}

// A listing as lines: "C unit minute origin station readable" for a copy,
// "W unit minute state here|there" for a write.
struct Listed
{
    QStringList lines;
    CResultOf<bool> done{false};
};

QString Minute(const QDateTime& t)
{
    return QString::number(kStart.secsTo(t) / 60);
}

Listed ListOf(const IStore& store, const QString& unit)
{
    Listed l;
    IStore::Lister to;
    to.copy = [&](const IStore::Listed& c) {
        l.lines << QStringLiteral("C %1 %2 %3 %4 %5")
                       .arg(c.unit, Minute(c.time),
                            c.origin == IStore::Origin::Written ? QStringLiteral("written")
                                                                : QStringLiteral("read"),
                            c.station, c.readable ? QStringLiteral("ok") : QStringLiteral("bad"));
    };
    to.write = [&](const CWriteIntent& i, const QString& file) {
        l.lines << QStringLiteral("W %1 %2 %3 %4")
                       .arg(i.unit, Minute(i.time), CWriteIntent::StateKey(i.state),
                            file.isEmpty() ? QStringLiteral("there") : QStringLiteral("here"));
    };
    l.done = store.ListHistory(unit, to);
    return l;
}

// The same from the calls of one unit each, as every store can give it.
QStringList UnitByUnit(const IStore& store)
{
    QStringList lines;
    const QStringList units = store.StoredUnits().Value();
    for (const QString& u : units) {
        const auto copies = store.History(u).Value();
        const auto writes = store.Journal()->List(u).Value();
        qsizetype w = 0;
        const auto writesUntil = [&](const QDateTime& t) {
            for (; w < writes.size() && (!t.isValid() || writes[w].time <= t); ++w)
                lines << QStringLiteral("W %1 %2 %3 there")
                             .arg(u, Minute(writes[w].time),
                                  CWriteIntent::StateKey(writes[w].state));
        };
        for (const IStore::Copy& c : copies) {
            writesUntil(c.time);
            lines << QStringLiteral("C %1 %2 %3 %4 %5")
                         .arg(u, Minute(c.time),
                              c.origin == IStore::Origin::Written ? QStringLiteral("written")
                                                                  : QStringLiteral("read"),
                              c.station,
                              c.image.isEmpty() ? QStringLiteral("bad") : QStringLiteral("ok"));
        }
        writesUntil(QDateTime());
    }
    return lines;
}

} // namespace

class TestPgListing : public QObject
{
    Q_OBJECT

    CPgServer m_Server;
    QTemporaryDir m_Dir;
    SensorCatalog m_Sensors;

    std::shared_ptr<CPgStore> Database(const QString& url) const
    {
        return std::make_shared<CPgStore>(CPgAddress::Parse(url).Value(), m_Sensors, 2000);
    }
    // Three units with copies and writes of every kind, some at one time.
    void Fill(const IStore& store)
    {
        for (quint8 u = 1; u <= 3; ++u) {
            const CParamDravo image = Pattern(u);
            CParamDravo other = image;
            other.m_Data[300] ^= 0x22;
            QVERIFY(store.KeepAt(image, IStore::Origin::Read, kStart.addSecs(60 * u)));
            QVERIFY(
                store.Journal()->Begin(IntentAt(image, 10 + u, CWriteIntent::State::Open)).Value());
            const CWriteIntent failed = IntentAt(image, 20, CWriteIntent::State::Failed);
            QVERIFY(store.Journal()->Begin(failed).Value());
            QVERIFY(store.Journal()->End(failed));
            QVERIFY(store.KeepAt(other, IStore::Origin::Written, kStart.addSecs(60 * 20)));
            const CWriteIntent proved = IntentAt(other, 30, CWriteIntent::State::Proved);
            QVERIFY(store.Journal()->Begin(proved).Value());
            QVERIFY(store.Journal()->End(proved));
            QVERIFY(store.KeepAt(image, IStore::Origin::Read, kStart.addSecs(60 * 40)));
        }
    }

private slots:
    void initTestCase()
    {
        if (const QString missing = CPgServer::Missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY2(m_Server.Start(), qPrintable(m_Server.Error()));
        FillDefaultSensors(m_Sensors);
    }
    void cleanup()
    {
        qunsetenv("DRAVO_STATION");
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    }

    // One query gives what the calls of each unit give, in their order.
    void listingIsTheUnitsHistories()
    {
        qputenv("DRAVO_STATION", "bench-1");
        const auto store = Database(m_Server.Url(m_Server.NewDatabase()));
        Fill(*store);
        const Listed all = ListOf(*store, QString());
        QVERIFY2(all.done.Ok(), qPrintable(all.done.Message()));
        QVERIFY(all.done.Value());
        const QStringList expected = UnitByUnit(*store);
        QCOMPARE(expected.size(), 3 * 6);
        QCOMPARE(all.lines, expected);
        // A write before a copy of the same time.
        QVERIFY(
            all.lines.indexOf(QRegularExpression(QStringLiteral("W \\S+ 20 failed there"))) <
            all.lines.indexOf(QRegularExpression(QStringLiteral("C \\S+ 20 written bench-1 ok"))));

        const QString unit = UnitFingerprint(Pattern(2));
        const Listed one = ListOf(*store, unit);
        QVERIFY(one.done.Value());
        QCOMPARE(one.lines, expected.filter(QLatin1Char(' ') + unit + QLatin1Char(' ')));
        const Listed none = ListOf(*store, QStringLiteral("000000000000"));
        QVERIFY(none.done.Ok());
        QVERIFY(!none.done.Value());
        QVERIFY(none.lines.isEmpty());
    }

    // A unit whose only record is a write: known, and its write listed.
    void aUnitWithWritesOnly()
    {
        const auto store = Database(m_Server.Url(m_Server.NewDatabase()));
        const CWriteIntent open = IntentAt(Pattern(7), 5, CWriteIntent::State::Open);
        QVERIFY(store->Journal()->Begin(open).Value());
        const Listed one = ListOf(*store, open.unit);
        QVERIFY(one.done.Value());
        QCOMPARE(one.lines, QStringList{QStringLiteral("W %1 5 writing there").arg(open.unit)});
    }

    // Behind a folder: the writes kept here are merged in; a write on both
    // sides is given once, with its later record and the file here.
    void writesKeptHereAreMergedIn()
    {
        qputenv("DRAVO_STATION", "bench-1");
        const QString url = m_Server.Url(m_Server.NewDatabase());
        const QString here = m_Dir.filePath(QStringLiteral("merged"));
        const CFallbackStore store(Database(url), CBackupStore(here));
        const CParamDravo image = Pattern(4);
        const QString unit = UnitFingerprint(image);
        QVERIFY(store.KeepAt(image, IStore::Origin::Read, kStart.addSecs(60 * 10)));
        QVERIFY(store.KeepAt(image, IStore::Origin::Written, kStart.addSecs(60 * 30)));
        const CFileJournal& local = store.Local().FileJournal();
        // Only here (begun while the database did not answer).
        QVERIFY(local.Begin(IntentAt(image, 5, CWriteIntent::State::Open)).Value());
        // On both sides, ended later here.
        CWriteIntent both = IntentAt(image, 20, CWriteIntent::State::Open);
        QVERIFY(store.Primary()->Journal()->Begin(both).Value());
        QVERIFY(local.Begin(both).Value());
        both.state = CWriteIntent::State::Failed;
        both.blocksWritten = 7;
        both.ended = both.time.addSecs(30);
        QVERIFY(local.End(both));
        // On both sides, proved since in the database.
        CWriteIntent proved = IntentAt(image, 30, CWriteIntent::State::Open);
        QVERIFY(local.Begin(proved).Value());
        QVERIFY(store.Primary()->Journal()->Begin(proved).Value());
        proved.state = CWriteIntent::State::Proved;
        proved.blocksWritten = CParamDravo::BlockCount;
        proved.ended = proved.time.addSecs(20);
        QVERIFY(store.Primary()->Journal()->End(proved));
        // A unit the database has not heard of.
        const CParamDravo stranger = Pattern(5);
        QVERIFY(local.Begin(IntentAt(stranger, 1, CWriteIntent::State::Open)).Value());

        const Listed all = ListOf(store, QString());
        QVERIFY2(all.done.Ok(), qPrintable(all.done.Message()));
        QCOMPARE(
            all.lines,
            (QStringList{QStringLiteral("W %1 5 writing here").arg(unit),
                         QStringLiteral("C %1 10 read bench-1 ok").arg(unit),
                         QStringLiteral("W %1 20 failed here").arg(unit),
                         QStringLiteral("W %1 30 proved here").arg(unit),
                         QStringLiteral("C %1 30 written bench-1 ok").arg(unit),
                         QStringLiteral("W %1 1 writing here").arg(UnitFingerprint(stranger))}));
        const Listed stranger1 = ListOf(store, UnitFingerprint(stranger));
        QVERIFY(stranger1.done.Value());
        QCOMPARE(stranger1.lines.size(), 1);
    }

    // The database does not answer: this station's own listing, with the
    // warning that says so; a unit only it knows is still known.
    void theDatabaseDownListsHere()
    {
        PgStandIns::CSilentServer silent;
        QVERIFY(silent.Start());
        const CFallbackStore store(Database(silent.Url()),
                                   CBackupStore(m_Dir.filePath(QStringLiteral("down"))));
        const CParamDravo image = Pattern(6);
        QVERIFY(!store.KeepAt(image, IStore::Origin::Read, kStart));
        const Listed all = ListOf(store, UnitFingerprint(image));
        QVERIFY(!all.done.Ok());
        QVERIFY(all.done.Value());
        QVERIFY2(all.done.Message().endsWith(QStringLiteral("Показаны копии этой станции.")),
                 qPrintable(all.done.Message()));
        QCOMPARE(all.lines.size(), 1);
        QVERIFY(all.lines[0].startsWith(QStringLiteral("C %1 0 read").arg(UnitFingerprint(image))));
    }
};

QTEST_GUILESS_MAIN(TestPgListing)
#include "tst_pglisting.moc"
