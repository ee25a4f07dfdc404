// This station's folder behind a store that does not take a copy: kept
// here under the time it was meant for, with one warning that says where;
// lists from here when the store gives none. A database that does not answer
// (no server behind its socket folder) is such a store on its own, and is
// left alone for a while after it failed.

#include "store/BackupStore.h"
#include "store/FallbackStore.h"
#include "store/PgStore.h"

#include "model/ConverterIdentity.h"
#include "model/ParamDravo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

CParamDravo Pattern(quint8 salt)
{
    CParamDravo image;
    for (int i = 0; i < CParamDravo::Size; ++i)
        image.m_Data[i] = quint8(i * 5 + salt);
    return image;
}

IStore::Record RecordOf(const QString& unit)
{
    IStore::Record r;
    r.utc = QDateTime::currentDateTimeUtc();
    r.port = QStringLiteral("/dev/ttyUSB0");
    r.unit = unit;
    r.result = QStringLiteral("ok");
    return r;
}

} // namespace

class TestFallbackStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    SensorCatalog m_Sensors;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }
    // A folder that cannot be made: its parent is a file.
    QString Unmakeable() const { return Path(QStringLiteral("file/copies")); }
    // A database with no server behind its socket folder: it never answers.
    std::shared_ptr<CPgStore> Silent() const
    {
        const QString url = QStringLiteral("postgresql://dravo@%1/dravo")
                                .arg(QString::fromLatin1(
                                    QUrl::toPercentEncoding(Path(QStringLiteral("no-server")))));
        return std::make_shared<CPgStore>(CPgAddress::Parse(url).Value(), m_Sensors);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        QFile file(Path(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        FillDefaultSensors(m_Sensors);
    }

    void keptHereUnderItsTime()
    {
        const auto primary = std::make_shared<CBackupStore>(Unmakeable());
        const CFallbackStore store(primary, CBackupStore(Path(QStringLiteral("here"))));
        QCOMPARE(store.Where(), Unmakeable());
        const QDateTime utc = QDateTime::currentDateTimeUtc().addSecs(-3600);
        const CResult kept = store.KeepAt(Pattern(1), IStore::Origin::Read, utc);
        QVERIFY(!kept.Ok());
        QCOMPARE(kept.Kind(), CReporter::Kind::Warning);
        QVERIFY2(kept.Message().contains(Unmakeable()) &&
                     kept.Message().contains(
                         QStringLiteral("Копии и записи сохраняются на этой станции в %1")
                             .arg(store.Local().Root())),
                 qPrintable(kept.Message()));
        const QList<CBackupStore::Entry> local = store.Local().List(UnitFingerprint(Pattern(1)));
        QCOMPARE(local.size(), 1);
        QCOMPARE(local[0].time, utc.toUTC());
    }

    // The store's own failure ends its sentence before the fallback's begins:
    // on one terminal line the two never run together.
    void failureEndsItsSentence()
    {
        const auto primary = std::make_shared<CBackupStore>(Unmakeable());
        const CFallbackStore store(primary, CBackupStore(Path(QStringLiteral("sentences"))));
        const CResult kept = store.Keep(Pattern(3), IStore::Origin::Read);
        QVERIFY(!kept.Ok());
        const QString fallback = QStringLiteral("Копии и записи сохраняются");
        const qsizetype at = kept.Message().indexOf(fallback);
        QVERIFY2(at > 0, qPrintable(kept.Message()));
        const QString before = kept.Message().left(at).trimmed();
        QVERIFY2(before.endsWith(u'.') || before.endsWith(u'!') || before.endsWith(u'?'),
                 qPrintable(kept.Message()));
    }

    // A record kept here carries this station and user, as the store would have.
    void recordKeptHereAsThisStations()
    {
        qputenv("DRAVO_STATION", "bench-7");
        const CFallbackStore store(Silent(), CBackupStore(Path(QStringLiteral("records"))));
        const CResult kept = store.AppendRecord(RecordOf(UnitFingerprint(Pattern(2))));
        qunsetenv("DRAVO_STATION");
        QVERIFY(!kept.Ok());
        QCOMPARE(kept.Kind(), CReporter::Kind::Warning);
        QVERIFY2(kept.Message().contains(QStringLiteral("не отвечает")),
                 qPrintable(kept.Message()));
        const QList<IStore::Record> records = store.Local().Records();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].station, QStringLiteral("bench-7"));
        QCOMPARE(records[0].user, IStore::UserName());
    }

    // Neither the store nor the folder: both reasons, still a warning.
    void nowhereToKeepIt()
    {
        const CFallbackStore store(Silent(), CBackupStore(Unmakeable()));
        const CResult kept = store.Keep(Pattern(3), IStore::Origin::Written);
        QVERIFY(!kept.Ok());
        QCOMPARE(kept.Kind(), CReporter::Kind::Warning);
        QVERIFY2(kept.Message().contains(QStringLiteral("не отвечает")) &&
                     kept.Message().contains(Unmakeable()) &&
                     !kept.Message().contains(QStringLiteral("store sync")),
                 qPrintable(kept.Message()));
    }

    void listedFromHere()
    {
        const CBackupStore here(Path(QStringLiteral("listed")));
        QVERIFY(here.Save(Pattern(4), IStore::Origin::Read));
        const CFallbackStore store(Silent(), here);
        const QString unit = UnitFingerprint(Pattern(4));
        const CResultOf<QStringList> units = store.StoredUnits();
        const CResultOf<QList<IStore::Copy>> copies = store.History(unit);
        for (const CResult& r : {CResult(units), CResult(copies)}) {
            QVERIFY(!r.Ok());
            QCOMPARE(r.Kind(), CReporter::Kind::Warning);
            QVERIFY2(r.Message().contains(QStringLiteral("не отвечает")) &&
                         r.Message().endsWith(QStringLiteral("Показаны копии этой станции.")),
                     qPrintable(r.Message()));
        }
        QCOMPARE(units.Value(), QStringList{unit});
        QCOMPARE(copies.Value().size(), 1);
        QVERIFY(!copies.Value()[0].path.isEmpty());
    }

    // A store that takes it leaves the folder alone; its check is its own.
    void theStoreTakesIt()
    {
        const auto primary = std::make_shared<CBackupStore>(Path(QStringLiteral("primary")));
        const CFallbackStore store(primary, CBackupStore(Path(QStringLiteral("unused"))));
        QVERIFY(store.Keep(Pattern(5), IStore::Origin::Read).Ok());
        QVERIFY(store.AppendRecord(RecordOf(UnitFingerprint(Pattern(5)))).Ok());
        QCOMPARE(primary->List(UnitFingerprint(Pattern(5))).size(), 1);
        QCOMPARE(primary->Records().size(), 1);
        QVERIFY(!QDir(Path(QStringLiteral("unused"))).exists());
        QCOMPARE(store.Check().Value(), 0);
        QVERIFY(store.Check().Ok());
    }

    // The store's own words for the window: where the copies go meanwhile.
    void whileDown()
    {
        const CFallbackStore store(Silent(), CBackupStore(Path(QStringLiteral("meanwhile"))));
        QCOMPARE(store.WhileDown(),
                 QStringLiteral("Пока база не отвечает, копии сохраняются на этой станции в %1; "
                                "«dravo-cli store sync» передаст их.")
                     .arg(Path(QStringLiteral("meanwhile"))));
        QCOMPARE(CBackupStore(Path(QStringLiteral("meanwhile"))).WhileDown(), QString());
        const CResultOf<int> checked = store.Check();
        QVERIFY(!checked.Ok());
        QVERIFY2(checked.Message().contains(QStringLiteral("не отвечает")),
                 qPrintable(checked.Message()));
    }

    // Alone, a database that does not answer says so as a warning and keeps
    // nothing; after that it is left alone, and the next call fails at once
    // with the same words; a check asks it all the same.
    void theDatabaseAloneRestsAfterAFailure()
    {
        const auto database = Silent();
        const CResult first = database->Keep(Pattern(6), IStore::Origin::Read);
        QVERIFY(!first.Ok());
        QCOMPARE(first.Kind(), CReporter::Kind::Warning);
        QVERIFY2(first.Message().startsWith(
                     QStringLiteral("База данных %1 не отвечает: ").arg(database->Where())),
                 qPrintable(first.Message()));
        QVERIFY(!QDir(Path(QStringLiteral("no-server"))).exists());

        const CResultOf<QList<IStore::Copy>> resting =
            database->History(UnitFingerprint(Pattern(6)));
        QVERIFY(!resting.Ok());
        QCOMPARE(resting.Message(), first.Message());
        QVERIFY(resting.Value().isEmpty());
        const CResultOf<int> checked = database->Check();
        QVERIFY(!checked.Ok());
        QCOMPARE(checked.Kind(), CReporter::Kind::Error);
    }
};

QTEST_GUILESS_MAIN(TestFallbackStore)
#include "tst_fallbackstore.moc"
