// The copies of images: names, the unit's fingerprint, listing, and a folder
// that cannot be written.

#include "model/ImageFile.h"
#include "model/ParamDravo.h"
#include "store/BackupStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

CParamDravo Pattern(quint8 salt)
{
    CParamDravo image;
    for (int i = 0; i < CParamDravo::Size; ++i)
        image.m_Data[i] = quint8(i * 13 + salt);
    return image;
}

QDateTime Utc(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

} // namespace

class TestBackupStore : public QObject
{
    Q_OBJECT

private slots:
    void fingerprintNamesTheUnitOnly()
    {
        const CParamDravo a = Pattern(1);
        const QString unit = UnitFingerprint(a);
        QCOMPARE(unit.size(), 12);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{12}$")).match(unit).hasMatch());
        // Settings do not change it; any device-owned byte does.
        for (int i = 0; i < CParamDravo::Size; ++i) {
            CParamDravo b = a;
            b.m_Data[i] ^= 0x80;
            QCOMPARE(UnitFingerprint(b) == unit, !IsDeviceOwned(i));
        }
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("written");
        QTest::newRow("read") << "20261216T032252.123Z-read.img" << true
                              << "2026-12-16T03:22:52.123Z" << false;
        QTest::newRow("written, second of its millisecond")
            << "20261216T032252.123Z-written-2.img" << true << "2026-12-16T03:22:52.123Z" << true;
        QTest::newRow("other origin") << "20261216T032252.123Z-kept.img" << false << "" << false;
        QTest::newRow("no time") << "read.img" << false << "" << false;
        QTest::newRow("impossible time") << "20261399T032252.123Z-read.img" << false << "" << false;
        QTest::newRow("other suffix") << "20261216T032252.123Z-read.bin" << false << "" << false;
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QFETCH(QString, time);
        QFETCH(bool, written);
        QDateTime utc;
        CBackupStore::Origin origin = CBackupStore::Origin::Read;
        QCOMPARE(CBackupStore::ParseFileName(name, utc, origin), valid);
        if (!valid)
            return;
        QCOMPARE(utc, Utc(time));
        QCOMPARE(utc.offsetFromUtc(), 0);
        QCOMPARE(origin, written ? CBackupStore::Origin::Written : CBackupStore::Origin::Read);
        if (!name.contains(QStringLiteral("-2")))
            QCOMPARE(CBackupStore::FileName(utc, origin), name);
    }

    void savedCopiesAreListedOldestFirst()
    {
        QTemporaryDir dir;
        const CBackupStore store(dir.filePath(QStringLiteral("b")));
        const CParamDravo a = Pattern(1);
        CParamDravo a2 = a;
        a2.SetLpfTimeConst(9.0f);
        const QDateTime t0 = Utc(QStringLiteral("2026-12-16T03:22:52.123Z"));
        const CResultOf<QString> p3 = store.Save(a2, CBackupStore::Origin::Written, t0.addSecs(5));
        QVERIFY(p3);
        const CResultOf<QString> p1 = store.Save(a, CBackupStore::Origin::Read, t0);
        QVERIFY(p1);
        // The same millisecond does not overwrite the first copy.
        const CResultOf<QString> p2 = store.Save(a2, CBackupStore::Origin::Read, t0);
        QVERIFY(p2);
        QVERIFY(p1.Value() != p2.Value());
        QVERIFY(store.Save(Pattern(2), CBackupStore::Origin::Read));
        QFile::copy(p1.Value(),
                    dir.filePath(QStringLiteral("b/") + UnitFingerprint(a) + "/notes.img"));

        QCOMPARE(store.Units().size(), 2);
        QVERIFY(store.Units().contains(UnitFingerprint(a)));
        const QList<CBackupStore::Entry> list = store.List(UnitFingerprint(a));
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].path, p1.Value());
        QCOMPARE(list[1].path, p2.Value());
        QCOMPARE(list[2].path, p3.Value());
        QCOMPARE(list[2].origin, CBackupStore::Origin::Written);
        CParamDravo back;
        QVERIFY(ReadImageFile(p3.Value(), back));
        QVERIFY(back == a2);
        QVERIFY(store.List(QStringLiteral("000000000000")).isEmpty());
    }

    // Threads of a batch keep copies of one unit in the same millisecond:
    // each keeps its own, whole, and none replaces another.
    void copiesInTheSameMillisecondFromManyThreads()
    {
        QTemporaryDir dir;
        const CBackupStore store(dir.filePath(QStringLiteral("b")));
        const QDateTime t0 = Utc(QStringLiteral("2026-12-16T03:22:52.123Z"));
        constexpr int kThreads = 8;
        QList<QString> paths(kThreads);
        QList<bool> saved(kThreads);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back(QThread::create([&, i] {
                CParamDravo image = Pattern(1);
                image.SetLpfTimeConst(float(i));
                const CResultOf<QString> kept = store.Save(image, CBackupStore::Origin::Read, t0);
                saved[i] = kept.Ok();
                paths[i] = kept.Value();
            }));
            threads.back()->start();
        }
        for (auto& t : threads)
            t->wait();
        QCOMPARE(saved, QList<bool>(kThreads, true));
        QCOMPARE(QSet<QString>(paths.begin(), paths.end()).size(), kThreads);
        const QList<CBackupStore::Entry> list = store.List(UnitFingerprint(Pattern(1)));
        QCOMPARE(list.size(), kThreads);
        QSet<float> kept;
        for (const CBackupStore::Entry& e : list) {
            CParamDravo back;
            QVERIFY(ReadImageFile(e.path, back));
            kept.insert(back.LpfTimeConst());
        }
        QCOMPARE(kept.size(), kThreads);
        // No temporary file is left behind.
        QCOMPARE(QDir(store.UnitDir(UnitFingerprint(Pattern(1))))
                     .entryList(QDir::Files | QDir::Hidden)
                     .size(),
                 kThreads);
    }

    // A read equal to the unit's newest copy keeps none: that copy's seen
    // time moves. A write is always kept; other bytes make a new copy.
    void identicalReadsKeepOneCopy()
    {
        QTemporaryDir dir;
        const CBackupStore store(dir.filePath(QStringLiteral("b")));
        const CParamDravo a = Pattern(1);
        CParamDravo b = a;
        b.SetLpfTimeConst(9.0f);
        const QString unit = UnitFingerprint(a);
        const QDateTime t0 = Utc(QStringLiteral("2026-12-16T03:22:52.123Z"));
        using Kept = CBackupStore::Kept;
        const auto remember = [&](const CParamDravo& image, CBackupStore::Origin origin, int s) {
            const CResultOf<Kept> kept = store.Remember(image, origin, t0.addSecs(s));
            return kept.Ok() ? kept.Value() : Kept(-1);
        };
        QCOMPARE(remember(a, CBackupStore::Origin::Read, 0), Kept::NewCopy);
        QCOMPARE(remember(a, CBackupStore::Origin::Read, 1), Kept::SeenAgain);
        QCOMPARE(remember(a, CBackupStore::Origin::Read, 2), Kept::SeenAgain);
        QCOMPARE(remember(a, CBackupStore::Origin::Written, 3), Kept::NewCopy);
        QCOMPARE(remember(a, CBackupStore::Origin::Read, 4), Kept::SeenAgain);
        QCOMPARE(remember(b, CBackupStore::Origin::Read, 5), Kept::NewCopy);
        QCOMPARE(remember(a, CBackupStore::Origin::Read, 6), Kept::NewCopy);
        // A clock set back: the same bytes, but no time after the copy's own.
        QCOMPARE(remember(a, CBackupStore::Origin::Read, 1), Kept::SeenAgain);

        const QList<CBackupStore::Entry> list = store.List(unit);
        QCOMPARE(list.size(), 4);
        const QList<int> times{0, 3, 5, 6};
        const QList<int> seen{2, 4, -1, -1};
        for (int i = 0; i < list.size(); ++i) {
            QCOMPARE(list[i].time, t0.addSecs(times[i]));
            QCOMPARE(list[i].seenLast, seen[i] < 0 ? QDateTime() : t0.addSecs(seen[i]));
        }
        QCOMPARE(list[1].origin, CBackupStore::Origin::Written);
        QCOMPARE(store.History(unit).Value()[1].seenLast, t0.addSecs(4));
        // The copies are as they were: names, bytes, and nothing else listed.
        QCOMPARE(QFileInfo(list[0].path).fileName(),
                 CBackupStore::FileName(t0, CBackupStore::Origin::Read));
        CParamDravo back;
        QVERIFY(ReadImageFile(list[0].path, back));
        QVERIFY(back == a);
        QCOMPARE(store.Units(), QStringList{unit});
    }

    // Threads reading one unit at once: one copy, and the latest time, in a
    // record that is whole.
    void oneUnitReadFromManyThreads()
    {
        QTemporaryDir dir;
        const CBackupStore store(dir.filePath(QStringLiteral("b")));
        const QDateTime t0 = Utc(QStringLiteral("2026-12-16T03:22:52.123Z"));
        constexpr int kThreads = 8;
        QList<bool> kept(kThreads);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back(QThread::create([&, i] {
                kept[i] =
                    store.Remember(Pattern(1), CBackupStore::Origin::Read, t0.addMSecs(i)).Ok();
            }));
            threads.back()->start();
        }
        for (auto& t : threads)
            t->wait();
        QCOMPARE(kept, QList<bool>(kThreads, true));
        const QList<CBackupStore::Entry> list = store.List(UnitFingerprint(Pattern(1)));
        QCOMPARE(list.size(), 1);
        const QDateTime last = list[0].seenLast.isValid() ? list[0].seenLast : list[0].time;
        QCOMPARE(last, t0.addMSecs(kThreads - 1));
        // No temporary file is left behind.
        const QStringList hidden =
            QDir(store.UnitDir(UnitFingerprint(Pattern(1))))
                .entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(hidden, QStringList());
    }

    // A seen record that is not one costs the times, never the copies; the
    // next read writes a good one in its place.
    void damagedSeenRecord_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("not JSON") << false;
        QTest::newRow("a pipe") << true;
    }
    void damagedSeenRecord()
    {
        QFETCH(bool, pipe);
        QTemporaryDir dir;
        const CBackupStore store(dir.filePath(QStringLiteral("b")));
        const QString unit = UnitFingerprint(Pattern(1));
        const QDateTime t0 = Utc(QStringLiteral("2026-12-16T03:22:52.123Z"));
        QVERIFY(store.Remember(Pattern(1), CBackupStore::Origin::Read, t0).Ok());
        if (pipe) {
            QCOMPARE(::mkfifo(QFile::encodeName(store.SeenPath(unit)).constData(), 0600), 0);
        } else {
            QFile f(store.SeenPath(unit));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"20261216T032252.123Z-read.img\": \"2026-12");
        }
        QCOMPARE(store.List(unit).size(), 1);
        QVERIFY(!store.List(unit)[0].seenLast.isValid());
        QVERIFY(store.Remember(Pattern(1), CBackupStore::Origin::Read, t0.addSecs(1)).Ok());
        QCOMPARE(store.List(unit).size(), 1);
        QCOMPARE(store.List(unit)[0].seenLast, t0.addSecs(1));
        QVERIFY(QFileInfo(store.SeenPath(unit)).isFile());
    }

    void unwritableFolderGivesAWarning()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const CBackupStore store(blocker.fileName() + QStringLiteral("/backups"));
        const CResult kept = store.Keep(Pattern(1), CBackupStore::Origin::Read);
        QVERIFY(!kept);
        QCOMPARE(kept.Kind(), CReporter::Kind::Warning);
        QVERIFY(kept.Message().contains(blocker.fileName()));
        QVERIFY(kept.Message().endsWith(QStringLiteral("Настройки прибора не затронуты.")));
    }

    void disabledStoreKeepsNothing()
    {
        const CBackupStore store{QString()};
        QVERIFY(!store.Enabled());
        const CResult kept = store.Keep(Pattern(1), CBackupStore::Origin::Read);
        QVERIFY(kept);
        QVERIFY(!kept.HasMessage());
        QVERIFY(store.Units().isEmpty());
    }

    // The records of a batch kept in the folder (a database's fallback and
    // the default store's own): appended from many threads, read back whole;
    // a line cut short is left out, the others stay.
    void recordsComeBackFromManyThreads()
    {
        QTemporaryDir dir;
        const CBackupStore store(dir.path());
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back(QThread::create([&store, i] {
                IStore::Record r;
                r.utc = Utc(QStringLiteral("2026-12-16T03:22:52.123Z")).addSecs(i);
                r.port = QStringLiteral("/dev/ttyUSB%1").arg(i);
                r.versionsKnown = i % 2 == 0;
                r.deviceVersion = 258;
                r.unit = QStringLiteral("0123456789ab");
                r.result = QStringLiteral("ok");
                r.message = QStringLiteral("line\nbreak, \"quoted\"");
                r.seconds = 1.5;
                r.station = QStringLiteral("bench");
                QVERIFY(store.AppendRecord(r).Ok());
            }));
            threads.back()->start();
        }
        for (auto& t : threads)
            t->wait();
        QFile file(store.RecordsPath());
        QVERIFY(file.open(QIODevice::Append));
        file.write("{\"time\":\"2026-12-16T03:22:52.123Z\",\"port\":\"/dev/tt");
        file.close();

        const QList<IStore::Record> records = store.Records();
        QCOMPARE(records.size(), 8);
        QSet<QString> ports;
        for (const IStore::Record& r : records) {
            ports.insert(r.port);
            QCOMPARE(r.message, QStringLiteral("line\nbreak, \"quoted\""));
            QCOMPARE(r.utc.timeSpec(), Qt::UTC);
            QCOMPARE(r.versionsKnown, r.port.endsWith(u'0') || r.port.endsWith(u'2') ||
                                          r.port.endsWith(u'4') || r.port.endsWith(u'6'));
        }
        QCOMPARE(ports.size(), 8);
        // The units are the folders of copies, never the records' file.
        QCOMPARE(store.Units(), QStringList());
    }

    // A pipe planted as the records' file neither holds the batch nor takes
    // its records: the record is a warning, and nothing is read back.
    void plantedRecordsFileIsRefused()
    {
        QTemporaryDir dir;
        const CBackupStore store(dir.path());
        QCOMPARE(::mkfifo(QFile::encodeName(store.RecordsPath()).constData(), 0600), 0);
        IStore::Record r;
        r.utc = QDateTime::currentDateTimeUtc();
        r.port = QStringLiteral("/dev/ttyUSB0");
        r.result = QStringLiteral("ok");
        const CResult kept = store.AppendRecord(r);
        QVERIFY(!kept.Ok());
        QCOMPARE(kept.Kind(), CReporter::Kind::Warning);
        QVERIFY(kept.Message().contains(store.RecordsPath()));
        QVERIFY(store.Records().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBackupStore)
#include "tst_backupstore.moc"
