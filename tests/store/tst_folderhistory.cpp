// The file store's listing: what History and the journal give, unit after
// unit, from one reading of each folder; a file among the copies that is no
// whole image listed as unreadable, and what is no regular file left out; a
// unit looked up by its name, never led out of the store; and a read
// weighed against the newest copy that is not dated past this clock.

#include "store/BackupStore.h"

#include "model/ConverterIdentity.h"
#include "model/ParamDravo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

CParamDravo Pattern(quint8 salt)
{
    CParamDravo image;
    for (int i = 0; i < CParamDravo::Size; ++i)
        image.m_Data[i] = quint8(i * 3 + salt);
    return image;
}

const QDateTime kStart(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);

struct Listing
{
    QList<IStore::Listed> copies;
    QList<CWriteIntent> writes;
    QStringList files; // of the writes
    CResultOf<bool> done{false};
};

Listing ListOf(const IStore& store, const QString& unit)
{
    Listing l;
    IStore::Lister to;
    to.copy = [&](const IStore::Listed& c) { l.copies << c; };
    to.write = [&](const CWriteIntent& i, const QString& file) {
        l.writes << i;
        l.files << file;
    };
    l.done = store.ListHistory(unit, to);
    return l;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestFolderHistory : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    int m_Stores = 0;

    CBackupStore NewStore() { return CBackupStore(m_Dir.filePath(QString::number(++m_Stores))); }

private slots:
    void cleanup() { qunsetenv("DRAVO_STATION"); }

    // Each unit's copies with their seen times, its writes between them in
    // time order, every unit by name.
    void listingIsTheFoldersHistory()
    {
        qputenv("DRAVO_STATION", "desk-3");
        const CBackupStore store = NewStore();
        for (quint8 u = 2; u >= 1; --u) {
            const CParamDravo image = Pattern(u);
            QVERIFY(store.Remember(image, IStore::Origin::Read, kStart.addSecs(60)));
            QVERIFY(store.Remember(image, IStore::Origin::Read, kStart.addSecs(120)));
            CWriteIntent i;
            i.id = CWriteIntent::NewId();
            i.unit = UnitFingerprint(image);
            i.station = QStringLiteral("desk-3");
            i.time = kStart.addSecs(180);
            i.intended = image;
            QVERIFY(store.FileJournal().Begin(i).Value());
            QVERIFY(store.Remember(image, IStore::Origin::Written, kStart.addSecs(180)));
        }
        const Listing all = ListOf(store, QString());
        QVERIFY(all.done.Ok() && all.done.Value());
        QStringList units = store.Units();
        QCOMPARE(units.size(), 2);
        QCOMPARE(all.copies.size(), 4);
        QCOMPARE(all.writes.size(), 2);
        for (int u = 0; u < 2; ++u) {
            const QList<IStore::Copy> history = store.History(units[u]).Value();
            QCOMPARE(history.size(), 2);
            for (int c = 0; c < 2; ++c) {
                const IStore::Listed& l = all.copies[u * 2 + c];
                QCOMPARE(l.unit, units[u]);
                QCOMPARE(l.time, history[c].time);
                QCOMPARE(l.origin, history[c].origin);
                QCOMPARE(l.seenLast, history[c].seenLast);
                QCOMPARE(l.path, history[c].path);
                QCOMPARE(l.station, QStringLiteral("desk-3"));
                QVERIFY(l.readable);
                QCOMPARE(l.sha256, IStore::ListedOf(history[c]).sha256);
            }
            QCOMPARE(all.copies[u * 2].seenLast, kStart.addSecs(120));
            QCOMPARE(all.writes[u].unit, units[u]);
            QCOMPARE(all.files[u], store.FileJournal().PathOf(units[u], all.writes[u].id));
        }
        const Listing one = ListOf(store, units[1]);
        QVERIFY(one.done.Value());
        QCOMPARE(one.copies.size(), 2);
        QCOMPARE(one.writes.size(), 1);
    }

    // Among the copies: a file that is no whole image is listed as such,
    // with what is wrong; a link, a FIFO or a folder under a copy's name is
    // no copy at all.
    void filesThatAreNoCopies_data()
    {
        QTest::addColumn<int>("kind"); // 0 short, 1 long, 2 link, 3 FIFO, 4 folder
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("problem");
        QTest::newRow("511 bytes") << 0 << 2 << QStringLiteral("511 байт вместо 512");
        QTest::newRow("20 MB") << 1 << 2 << QStringLiteral("20000000 байт вместо 512");
        QTest::newRow("link to a copy") << 2 << 1 << QString();
        QTest::newRow("FIFO") << 3 << 1 << QString();
        QTest::newRow("folder") << 4 << 1 << QString();
    }
    void filesThatAreNoCopies()
    {
        QFETCH(int, kind);
        QFETCH(int, listed);
        QFETCH(QString, problem);
        const CBackupStore store = NewStore();
        const CParamDravo image = Pattern(5);
        const QString unit = UnitFingerprint(image);
        const CResultOf<QString> saved = store.Save(image, IStore::Origin::Read, kStart);
        QVERIFY(saved);
        const QString planted =
            store.UnitDir(unit) + QStringLiteral("/20261216T000000.000Z-read.img");
        const QByteArray name = QFile::encodeName(planted);
        switch (kind) {
        case 0:
            QVERIFY(WriteFile(planted, QByteArray(511, 'x')));
            break;
        case 1:
            QVERIFY(WriteFile(planted, QByteArray(20000000, 'x')));
            break;
        case 2:
            QVERIFY(QFile::link(saved.Value(), planted));
            break;
        case 3:
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
            break;
        default:
            QVERIFY(QDir().mkdir(planted));
        }
        const Listing l = ListOf(store, unit);
        QCOMPARE(l.copies.size(), listed);
        QVERIFY(l.copies[0].readable);
        if (listed > 1) {
            QVERIFY(!l.copies[1].readable);
            QVERIFY(l.copies[1].sha256.isEmpty());
            QVERIFY2(l.copies[1].problem.contains(problem) && l.copies[1].problem.contains(planted),
                     qPrintable(l.copies[1].problem));
        }
        QCOMPARE(store.History(unit).Value().size(), listed);
    }

    // A name from outside names a unit's folder or nothing.
    void unitsAreLookedUpByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::newRow("a unit") << QString() << true;
        QTest::newRow("up") << QStringLiteral("..") << false;
        QTest::newRow("here") << QStringLiteral(".") << false;
        QTest::newRow("up and over") << QStringLiteral("../1") << false;
        QTest::newRow("a path") << QStringLiteral("a/b") << false;
        QTest::newRow("hidden") << QStringLiteral(".hidden") << false;
        QTest::newRow("a link to a unit") << QStringLiteral("linked") << false;
        QTest::newRow("none such") << QStringLiteral("000000000000") << false;
    }
    void unitsAreLookedUpByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        const CBackupStore store = NewStore();
        const CParamDravo image = Pattern(6);
        QVERIFY(store.Save(image, IStore::Origin::Read, kStart));
        const QString unit = UnitFingerprint(image);
        QVERIFY(QDir(store.Root()).mkdir(QStringLiteral(".hidden")));
        QVERIFY(QFile::link(store.UnitDir(unit), store.UnitDir(QStringLiteral("linked"))));
        const QString asked = name.isEmpty() ? unit : name;
        QCOMPARE(store.HasUnit(asked), known);
        const Listing l = ListOf(store, asked);
        QCOMPARE(l.done.Value(), known);
        QCOMPARE(l.copies.size(), known ? 1 : 0);
        QCOMPARE(store.History(asked).Value().size(), known ? 1 : 0);
        QCOMPARE(store.Units(), QStringList{unit});
    }

    // A read equal to the copy of yesterday moves that copy's seen time,
    // whatever a clock that runs ahead left among the copies.
    void futureIsNeverTheNewest_data()
    {
        QTest::addColumn<bool>("futureCopy");
        QTest::addColumn<bool>("sameBytes");
        QTest::addColumn<bool>("futureSeen");
        QTest::newRow("copy of other bytes dated 2127") << true << false << false;
        QTest::newRow("copy of the same bytes dated 2127") << true << true << false;
        QTest::newRow("seen time of 2127") << false << true << true;
    }
    void futureIsNeverTheNewest()
    {
        QFETCH(bool, futureCopy);
        QFETCH(bool, sameBytes);
        QFETCH(bool, futureSeen);
        const CBackupStore store = NewStore();
        const CParamDravo image = Pattern(7);
        const QString unit = UnitFingerprint(image);
        const QDateTime yesterday = QDateTime::currentDateTimeUtc().addDays(-1);
        const QDateTime ahead(QDate(2127, 1, 1), QTime(0, 0), Qt::UTC);
        QVERIFY(store.Remember(image, IStore::Origin::Read, yesterday));
        if (futureCopy) {
            CParamDravo other = image;
            other.m_Data[300] ^= 0x11;
            QVERIFY(store.Save(sameBytes ? image : other, IStore::Origin::Read, ahead));
        }
        if (futureSeen)
            QVERIFY(WriteFile(store.SeenPath(unit),
                              QStringLiteral("{\"%1\": \"2127-01-01T00:00:00.000Z\"}")
                                  .arg(CBackupStore::FileName(yesterday, IStore::Origin::Read))
                                  .toUtf8()));
        const QDateTime read = QDateTime::currentDateTimeUtc();
        const CResultOf<CBackupStore::Kept> kept =
            store.Remember(image, IStore::Origin::Read, read);
        QVERIFY(kept);
        QCOMPARE(kept.Value(), CBackupStore::Kept::SeenAgain);
        const QList<CBackupStore::Entry> entries = store.List(unit);
        QCOMPARE(entries.size(), futureCopy ? 2 : 1);
        QCOMPARE(entries[0].seenLast, read.toUTC());
        if (futureCopy)
            QVERIFY(!entries[1].seenLast.isValid());
    }
};

QTEST_GUILESS_MAIN(TestFolderHistory)
#include "tst_folderhistory.moc"
