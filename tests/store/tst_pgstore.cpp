// The plant's store against a real PostgreSQL server of the test's own: the
// bytes of a copy come back whole, the schema is made once and known after,
// a server that is down never fails a copy, and sync sends what it missed.

#include "store/FallbackStore.h"
#include "store/PgStore.h"
#include "store/PgSync.h"
#include "support/PgServer.h"

#include "model/ParamDravo.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Runs CPgStore against a PostgreSQL server that the test starts and stops itself. Each test gets
// a new database from NewDatabase, opens stores on it with Store, and checks the outcome through
// the store and often by plain SQL too, so that a mistake made alike in writing and reading still
// shows. Pattern and RecordOf make the images and records that go in. The server is shared by the
// whole run, so a test that stops it has to start it again before any check can end the test
// early.
CParamDravo Pattern(quint8 salt)
{
    CParamDravo image;
    // Each byte is i * 7 + salt, cut to 8 bits: with salt 1 the image begins 1, 8, 15, and byte 37
    // is 260 - 256 = 4. As 7 is odd, all 256 values come up before the pattern repeats, zero and
    // the quote among them, so bytes that are lost, shifted or escaped wrongly show.
    for (int i = 0; i < CParamDravo::Size; ++i)
        image.m_Data[i] = quint8(i * 7 + salt);
    return image;
}

QByteArray Bytes(const CParamDravo& image)
{
    // The size is passed because the image holds zero bytes, which would otherwise end the array
    // early.
    return QByteArray(reinterpret_cast<const char*>(image.data()), CParamDravo::Size);
}

// The time is the moment of the call, so records made by several threads may share it; the
// caller's port then keeps them apart. The first schema, written out in migratesTheFirstSchema,
// has time, station and port as a unique key.
IStore::Record RecordOf(const QString& unit, const QString& port)
{
    IStore::Record r;
    r.utc = QDateTime::currentDateTimeUtc();
    r.port = port;
    r.adapter = QStringLiteral("=cmd|' /C calc'!A0"); // stays text, as the report keeps it
    r.versionsKnown = true;
    r.deviceVersion = 258;
    r.loaderVersion = 3;
    r.unit = unit;
    r.sensor = QStringLiteral("Термопара ТХА (K)");
    r.result = QStringLiteral("ok");
    r.seconds = 4.5;
    return r;
}

} // namespace

class TestPgStore : public QObject
{
    Q_OBJECT

    CPgServer m_Server;
    QTemporaryDir m_Dir;
    SensorCatalog m_Sensors;

    // A store on a test's own database with a folder behind it, as
    // StoreChoice opens one.
    std::shared_ptr<CFallbackStore> Store(const QString& db, const QString& local)
    {
        return std::make_shared<CFallbackStore>(Database(db), CBackupStore(m_Dir.filePath(local)));
    }
    std::shared_ptr<CPgStore> Database(const QString& db)
    {
        return std::make_shared<CPgStore>(CPgAddress::Parse(m_Server.Url(db)).Value(), m_Sensors);
    }
    static CResultOf<CPgSync::Synced> Sync(const std::shared_ptr<CFallbackStore>& store)
    {
        return CPgSync::Of(store)->Run();
    }

private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase skips all the tests, so a machine without what the server needs
        // reports a skip and not a failure.
        if (const QString missing = CPgServer::Missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY2(m_Server.Start(), qPrintable(m_Server.Error()));
        FillDefaultSensors(m_Sensors);
    }
    void cleanup()
    {
        // Runs after a failed test as well, so a station name set by one test does not reach the
        // next.
        qunsetenv("DRAVO_STATION");
        // Every operation's connection is gone with it.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    }

    void copiesComeBackWhole()
    {
        const QString db = m_Server.NewDatabase();
        qputenv("DRAVO_STATION", "bench-1");
        const auto store = Store(db, QStringLiteral("whole"));
        const CParamDravo read = Pattern(1);
        CParamDravo proved = read;
        proved.m_Data[300] ^= 0xff;
        QVERIFY(store->Keep(read, IStore::Origin::Read).Ok());
        QVERIFY(store->Keep(proved, IStore::Origin::Written).Ok());
        const QString unit = UnitFingerprint(read);
        const CResult recorded =
            store->AppendRecord(RecordOf(unit, QStringLiteral("/dev/ttyUSB0")));
        QVERIFY2(recorded.Ok(), qPrintable(recorded.Message()));

        const CResultOf<QStringList> units = store->StoredUnits();
        QVERIFY(units.Ok());
        QCOMPARE(units.Value(), QStringList{unit});
        const CResultOf<QList<IStore::Copy>> copies = store->History(unit);
        QVERIFY(copies.Ok());
        QCOMPARE(copies.Value().size(), 2);
        QCOMPARE(copies.Value()[0].origin, IStore::Origin::Read);
        QCOMPARE(copies.Value()[0].image, Bytes(read));
        QCOMPARE(copies.Value()[1].origin, IStore::Origin::Written);
        QCOMPARE(copies.Value()[1].image, Bytes(proved));
        QVERIFY(copies.Value()[0].time <= copies.Value()[1].time);
        QCOMPARE(copies.Value()[1].station, QStringLiteral("bench-1"));
        QCOMPARE(copies.Value()[1].user, IStore::UserName());
        QVERIFY(copies.Value()[1].path.isEmpty());
        // Nothing was kept here: the database took it all.
        QVERIFY(!QDir(m_Dir.filePath(QStringLiteral("whole"))).exists());

        const QString sensor = QString::number(FindSensor(m_Sensors, read));
        QCOMPARE(
            m_Server.SqlText(db, QStringLiteral("SELECT coalesce(sensor_index, -1), sha256 FROM "
                                                "dravo_copies WHERE origin = 'read'")),
            sensor + QLatin1Char('|') +
                QString::fromLatin1(
                    QCryptographicHash::hash(Bytes(read), QCryptographicHash::Sha256).toHex()));
        QCOMPARE(m_Server.SqlText(
                     db, QStringLiteral("SELECT unit, adapter, device_version, result, station "
                                        "FROM dravo_records")),
                 unit + QStringLiteral("|=cmd|' /C calc'!A0|258|ok|bench-1"));
    }

    // A copy altered in the database is listed, but not given as good bytes.
    void aDamagedCopyIsNotLoaded()
    {
        const QString db = m_Server.NewDatabase();
        const auto store = Store(db, QStringLiteral("damaged"));
        QVERIFY(store->Keep(Pattern(2), IStore::Origin::Read).Ok());
        QCOMPARE(
            m_Server.SqlText(db, QStringLiteral("UPDATE dravo_copies SET image = "
                                                "overlay(image placing '\\x00'::bytea from 10)")),
            QString());
        const auto copies = store->History(UnitFingerprint(Pattern(2)));
        QCOMPARE(copies.Value().size(), 1);
        QVERIFY(copies.Value()[0].image.isEmpty());
        QVERIFY(copies.Value()[0].problem.contains(QStringLiteral("SHA-256")));
    }

    // Made once, recorded with its version, known by the next start; a newer
    // schema is left alone and the copy kept here.
    void schemaIsKnownOnTheNextStart()
    {
        const QString db = m_Server.NewDatabase();
        const CResultOf<int> first = Store(db, QStringLiteral("schema"))->Check();
        QVERIFY2(first.Ok(), qPrintable(first.Message()));
        QCOMPARE(first.Value(), CPgStore::kSchemaVersion);
        const CResultOf<int> again = Store(db, QStringLiteral("schema"))->Check();
        QCOMPARE(again.Value(), CPgStore::kSchemaVersion);
        QCOMPARE(
            m_Server.SqlText(db, QStringLiteral("SELECT count(*), max(version) FROM dravo_schema")),
            QStringLiteral("1|%1").arg(CPgStore::kSchemaVersion));

        QCOMPARE(m_Server.SqlText(db, QStringLiteral("UPDATE dravo_schema SET version = %1")
                                          .arg(CPgStore::kSchemaVersion + 1)),
                 QString());
        const auto later = Store(db, QStringLiteral("schema"));
        const CResultOf<int> refused = later->Check();
        QVERIFY(!refused.Ok());
        QVERIFY2(refused.Message().contains(QStringLiteral("новее")),
                 qPrintable(refused.Message()));
        const CResult kept = later->Keep(Pattern(3), IStore::Origin::Read);
        QVERIFY(!kept.Ok());
        QCOMPARE(kept.Kind(), CReporter::Kind::Warning);
        QCOMPARE(later->Local().List(UnitFingerprint(Pattern(3))).size(), 1);
        QCOMPARE(m_Server.SqlText(db, QStringLiteral("SELECT count(*) FROM dravo_copies")),
                 QStringLiteral("0"));
    }

    // A database made by the first version, with a copy in it: opened by
    // this one, it is brought up to date once and its copy stays; a read of
    // the same bytes then moves the copy's seen time instead of adding one.
    void migratesTheFirstSchema()
    {
        const QString db = m_Server.NewDatabase();
        const CParamDravo image = Pattern(6);
        const QString unit = UnitFingerprint(image);
        const QString sha = QString::fromLatin1(
            QCryptographicHash::hash(Bytes(image), QCryptographicHash::Sha256).toHex());
        const QString old =
            QStringLiteral(
                "CREATE TABLE dravo_schema (version integer NOT NULL);"
                "CREATE TABLE dravo_units (unit text PRIMARY KEY, first_utc timestamptz NOT NULL);"
                "CREATE TABLE dravo_copies (id bigserial PRIMARY KEY, unit text NOT NULL "
                "REFERENCES "
                "dravo_units (unit), taken_utc timestamptz NOT NULL, origin text NOT NULL CHECK "
                "(origin IN ('read', 'written')), station text NOT NULL, os_user text NOT NULL, "
                "sensor_index integer, image bytea NOT NULL CHECK (octet_length(image) = 512), "
                "sha256 text NOT NULL, UNIQUE (unit, taken_utc, origin, sha256));"
                "CREATE TABLE dravo_records (id bigserial PRIMARY KEY, time_utc timestamptz NOT "
                "NULL, port text NOT NULL, adapter text NOT NULL, device_version integer, "
                "loader_version integer, unit text, sensor text NOT NULL, result text NOT NULL, "
                "message text NOT NULL, seconds double precision NOT NULL, station text NOT NULL, "
                "os_user text NOT NULL, UNIQUE (time_utc, station, port));"
                "INSERT INTO dravo_schema VALUES (1);"
                "INSERT INTO dravo_units VALUES ('%1', '2026-12-16T03:22:52.123Z');"
                "INSERT INTO dravo_copies (unit, taken_utc, origin, station, os_user, image, "
                "sha256) "
                "VALUES ('%1', '2026-12-16T03:22:52.123Z', 'read', 'old', 'u', '\\x%2', '%3');")
                .arg(unit, QString::fromLatin1(Bytes(image).toHex()), sha);
        QVERIFY2(!m_Server.SqlText(db, old).startsWith(QStringLiteral("error")),
                 qPrintable(m_Server.SqlText(db, old)));

        const auto store = Store(db, QStringLiteral("migrated"));
        const CResultOf<QList<IStore::Copy>> before = store->History(unit);
        QVERIFY2(before.Ok(), qPrintable(before.Message()));
        QCOMPARE(before.Value().size(), 1);
        QCOMPARE(before.Value()[0].image, Bytes(image));
        QCOMPARE(before.Value()[0].station, QStringLiteral("old"));
        QVERIFY(!before.Value()[0].seenLast.isValid());
        QCOMPARE(
            m_Server.SqlText(db, QStringLiteral("SELECT count(*), max(version) FROM dravo_schema")),
            QStringLiteral("1|%1").arg(CPgStore::kSchemaVersion));
        QCOMPARE(Store(db, QStringLiteral("migrated"))->Check().Value(), CPgStore::kSchemaVersion);

        QVERIFY(store->Keep(image, IStore::Origin::Read).Ok());
        const auto after = store->History(unit).Value();
        QCOMPARE(after.size(), 1);
        QVERIFY(after[0].seenLast > after[0].time);
        QVERIFY(after[0].seenLast > QDateTime::currentDateTimeUtc().addSecs(-60));
    }

    // Reads of the same bytes keep one copy, a write is always kept, and a
    // read after it moves the written copy's time; several stations reading
    // one unit at once keep one copy between them.
    void identicalReadsKeepOneCopy()
    {
        const QString db = m_Server.NewDatabase();
        const auto store = Store(db, QStringLiteral("same"));
        const CParamDravo image = Pattern(7);
        const QString unit = UnitFingerprint(image);
        std::vector<std::unique_ptr<QThread>> threads;
        QAtomicInt failed = 0;
        for (int i = 0; i < 6; ++i) {
            threads.emplace_back(QThread::create([&] {
                if (!store->Keep(image, IStore::Origin::Read).Ok())
                    failed.ref();
            }));
            threads.back()->start();
        }
        for (auto& t : threads)
            QVERIFY(t->wait(60000));
        QCOMPARE(failed.loadRelaxed(), 0);
        QCOMPARE(m_Server.SqlText(db, QStringLiteral("SELECT count(*) FROM dravo_copies")),
                 QStringLiteral("1"));
        QThread::msleep(5);
        QVERIFY(store->Keep(image, IStore::Origin::Written).Ok());
        QThread::msleep(5);
        QVERIFY(store->Keep(image, IStore::Origin::Read).Ok());
        const auto copies = store->History(unit).Value();
        QCOMPARE(copies.size(), 2);
        QCOMPARE(copies[1].origin, IStore::Origin::Written);
        QVERIFY(copies[1].seenLast > copies[1].time);
    }

    // Reads kept here while the server was down are weighed against what the
    // database held: the same bytes move its copy's time, and a second sync
    // changes nothing.
    void syncWeighsReadsAgainstTheDatabase()
    {
        const QString db = m_Server.NewDatabase();
        const CParamDravo image = Pattern(8);
        const QString unit = UnitFingerprint(image);
        QVERIFY(Store(db, QStringLiteral("weigh"))->Keep(image, IStore::Origin::Read).Ok());
        QVERIFY2(m_Server.Stop(), qPrintable(m_Server.Error()));
        const auto down = Store(db, QStringLiteral("weigh"));
        const CResult first = down->Keep(image, IStore::Origin::Read);
        QThread::msleep(5);
        const CResult second = down->Keep(image, IStore::Origin::Read);
        QVERIFY2(m_Server.Start(), qPrintable(m_Server.Error()));
        QCOMPARE(first.Kind(), CReporter::Kind::Warning);
        QCOMPARE(second.Kind(), CReporter::Kind::Warning);
        const QList<CBackupStore::Entry> local = down->Local().List(unit);
        QCOMPARE(local.size(), 1);
        QVERIFY(local[0].seenLast > local[0].time);

        for (int run = 0; run < 2; ++run) {
            const auto synced = Sync(Store(db, QStringLiteral("weigh")));
            QVERIFY2(synced.Ok(), qPrintable(synced.Message()));
            QCOMPARE(synced.Value().copies, 0);
            const auto copies = Store(db, QStringLiteral("weigh"))->History(unit).Value();
            QCOMPARE(copies.size(), 1);
            QCOMPARE(copies[0].seenLast, local[0].seenLast);
        }
    }

    // The server down: the copy and the record stay here with one warning
    // each, the list is this station's; once it is back, sync sends them,
    // and a second sync sends nothing.
    void serverDownThenSync()
    {
        const QString db = m_Server.NewDatabase();
        QVERIFY(Store(db, QStringLiteral("down"))->Check().Ok());
        QVERIFY2(m_Server.Stop(), qPrintable(m_Server.Error()));
        const auto store = Store(db, QStringLiteral("down"));
        const CParamDravo image = Pattern(4);
        const QString unit = UnitFingerprint(image);
        const CResult kept = store->Keep(image, IStore::Origin::Read);
        const CResult recorded =
            store->AppendRecord(RecordOf(unit, QStringLiteral("/dev/ttyUSB1")));
        const CResultOf<QList<IStore::Copy>> listed = store->History(unit);
        QVERIFY2(m_Server.Start(), qPrintable(m_Server.Error()));

        for (const CResult& r : {kept, recorded, CResult(listed)}) {
            QVERIFY(!r.Ok());
            QCOMPARE(r.Kind(), CReporter::Kind::Warning);
            QVERIFY2(r.Message().contains(QStringLiteral("не отвечает")), qPrintable(r.Message()));
        }
        QVERIFY(kept.Message().contains(store->Local().Root()));
        QCOMPARE(listed.Value().size(), 1);
        QCOMPARE(listed.Value()[0].image, Bytes(image));
        QCOMPARE(store->Local().Records().size(), 1);

        const auto later = Store(db, QStringLiteral("down"));
        const CResultOf<CPgSync::Synced> synced = Sync(later);
        QVERIFY2(synced.Ok(), qPrintable(synced.Message()));
        QCOMPARE(synced.Value().copies, 1);
        QCOMPARE(synced.Value().records, 1);
        const CResultOf<CPgSync::Synced> twice = Sync(later);
        QCOMPARE(twice.Value().copies, 0);
        QCOMPARE(twice.Value().records, 0);
        const auto copies = later->History(unit);
        QVERIFY(copies.Ok());
        QCOMPARE(copies.Value().size(), 1);
        // The time the copy was taken, as the file keeps it.
        QCOMPARE(copies.Value()[0].time, store->Local().List(unit)[0].time);
    }

    // A batch's threads write at once, each on its own connection.
    void threadsWriteAtOnce()
    {
        const QString db = m_Server.NewDatabase();
        const auto store = Store(db, QStringLiteral("threads"));
        constexpr int kUnits = 16;
        std::vector<std::unique_ptr<QThread>> threads;
        QMutex lock;
        QStringList failures;
        for (int i = 0; i < kUnits; ++i) {
            threads.emplace_back(QThread::create([&, i] {
                const CParamDravo image = Pattern(quint8(10 + i));
                for (const CResult& r :
                     {store->Keep(image, IStore::Origin::Read),
                      store->Keep(image, IStore::Origin::Written),
                      store->AppendRecord(RecordOf(UnitFingerprint(image),
                                                   QStringLiteral("/dev/ttyUSB%1").arg(i)))}) {
                    const QMutexLocker locked(&lock);
                    if (!r)
                        failures << r.Message();
                }
            }));
            threads.back()->start();
        }
        for (auto& t : threads)
            QVERIFY(t->wait(60000));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(m_Server.SqlText(
                     db, QStringLiteral("SELECT count(*), count(DISTINCT unit) FROM dravo_copies")),
                 QStringLiteral("32|16"));
        QCOMPARE(m_Server.SqlText(db, QStringLiteral("SELECT count(*) FROM dravo_records")),
                 QStringLiteral("16"));
    }

    // The station's name and the user's are values, never SQL.
    void namesAreData()
    {
        const QString db = m_Server.NewDatabase();
        const QByteArray station = "x'); DROP TABLE dravo_copies; --\\";
        qputenv("DRAVO_STATION", station);
        const auto store = Store(db, QStringLiteral("names"));
        QVERIFY(store->Keep(Pattern(5), IStore::Origin::Read).Ok());
        const auto copies = store->History(UnitFingerprint(Pattern(5)));
        QCOMPARE(copies.Value().size(), 1);
        QCOMPARE(copies.Value()[0].station, QString::fromLatin1(station));
    }
};

QTEST_GUILESS_MAIN(TestPgStore)
#include "tst_pgstore.moc"
