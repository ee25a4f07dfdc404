// Rows of a plant's register that no program of ours would write (a row of
// another size, a SHA-256 that does not match, a date in 2127, a station's
// name with a right-to-left override), in a real PostgreSQL server: listed
// as they are, never loaded, their bytes never fetched; a copy dated in the
// future never the newest; and the failures of the store's own side (a role
// that may only read, no descriptors left) said once, as what they are.

#include "store/PgStore.h"
#include "support/PgServer.h"
#include "support/PgStandIns.h"

#include "model/ConverterIdentity.h"
#include "model/ParamDravo.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

CParamDravo Pattern(quint8 salt)
{
    CParamDravo image;
    for (int i = 0; i < CParamDravo::Size; ++i)
        image.m_Data[i] = quint8(i * 11 + salt);
    return image;
}

QByteArray Bytes(const CParamDravo& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), CParamDravo::Size);
}

QString Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QString Sha(const QByteArray& bytes)
{
    return Hex(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

// Every listed copy, in the order the listing gave them.
QList<IStore::Listed> Listing(const IStore& store, const QString& unit)
{
    QList<IStore::Listed> listed;
    IStore::Lister to;
    to.copy = [&](const IStore::Listed& c) { listed << c; };
    to.write = [](const CWriteIntent&, const QString&) {};
    const CResultOf<bool> done = store.ListHistory(unit, to);
    if (!done)
        qWarning() << done.Message();
    return listed;
}

QStringList g_messages;
void Catch(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages << text;
}

} // namespace

class TestPgRegister : public QObject
{
    Q_OBJECT

    CPgServer m_Server;
    SensorCatalog m_Sensors;

    std::shared_ptr<CPgStore> On(const QString& url) const
    {
        return std::make_shared<CPgStore>(CPgAddress::Parse(url).Value(), m_Sensors);
    }
    // A copy as another program could have put it, the size's check dropped.
    QString Plant(const QString& db, const QString& unit, const QString& time,
                  const QString& station, const QString& image, const QString& sha)
    {
        return m_Server.SqlText(
            db, QStringLiteral("ALTER TABLE dravo_copies DROP CONSTRAINT IF EXISTS "
                               "dravo_copies_image_check; INSERT INTO dravo_copies (unit, "
                               "taken_utc, origin, station, os_user, image, sha256) "
                               "VALUES ('%1', '%2', 'read', '%3', 'x', %4, %5)")
                    .arg(unit, time, station, image, sha));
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

    // The newest row is listed, readable or not as it is, its bytes given
    // only when whole and right; what comes over the wire stays small
    // whatever the row's size.
    void hostileRows_data()
    {
        QTest::addColumn<QString>("image"); // SQL
        QTest::addColumn<QString>("sha");   // SQL
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("problem");
        const QString good = QStringLiteral("'\\x%1'::bytea").arg(Hex(Bytes(Pattern(9))));
        const QString goodSha = QStringLiteral("'%1'").arg(Sha(Bytes(Pattern(9))));
        QTest::newRow("whole") << good << goodSha << true << QString();
        QTest::newRow("511 bytes") << QStringLiteral("decode(repeat('ab', 511), 'hex')")
                                   << QStringLiteral("encode(sha256(decode(repeat('ab', 511), "
                                                     "'hex')), 'hex')")
                                   << false << QStringLiteral("511 байт вместо 512");
        QTest::newRow("513 bytes") << QStringLiteral("decode(repeat('ab', 513), 'hex')")
                                   << QStringLiteral("encode(sha256(decode(repeat('ab', 513), "
                                                     "'hex')), 'hex')")
                                   << false << QStringLiteral("513 байт вместо 512");
        QTest::newRow("20 MB") << QStringLiteral("decode(repeat('ab', 20000000), 'hex')")
                               << QStringLiteral("'0'") << false
                               << QStringLiteral("20000000 байт вместо 512");
        QTest::newRow("bad SHA-256") << good << QStringLiteral("encode(sha256('x'), 'hex')")
                                     << false << QStringLiteral("SHA-256 не совпадает");
        QTest::newRow("SHA-256 of other bytes")
            << good << QStringLiteral("'%1'").arg(Sha(Bytes(Pattern(10)))) << false
            << QStringLiteral("SHA-256 не совпадает");
    }
    void hostileRows()
    {
        QFETCH(QString, image);
        QFETCH(QString, sha);
        QFETCH(bool, readable);
        QFETCH(QString, problem);
        const QString db = m_Server.NewDatabase();
        PgStandIns::CFreezingProxy proxy(m_Server.SocketDir());
        QVERIFY(proxy.Start());
        const auto store = On(proxy.Url(db));
        const CParamDravo older = Pattern(8);
        const QString unit = UnitFingerprint(older);
        QVERIFY(store->KeepAt(older, IStore::Origin::Read,
                              QDateTime::currentDateTimeUtc().addDays(-1)));
        const QString anHourAgo =
            QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODateWithMs);
        QCOMPARE(Plant(db, unit, anHourAgo, QStringLiteral("other"), image, sha), QString());

        const qint64 before = proxy.FromServer();
        const CResultOf<QList<IStore::Copy>> copies = store->History(unit);
        QVERIFY2(copies.Ok(), qPrintable(copies.Message()));
        QCOMPARE(copies.Value().size(), 2);
        QCOMPARE(copies.Value()[0].image, Bytes(older));
        const IStore::Copy& newest = copies.Value()[1];
        QCOMPARE(newest.image.size() == CParamDravo::Size, readable);
        QVERIFY2(newest.problem.contains(problem), qPrintable(newest.problem));
        QCOMPARE(newest.problem.isEmpty(), readable);

        const QList<IStore::Listed> listed = Listing(*store, unit);
        QCOMPARE(listed.size(), 2);
        QVERIFY(listed[0].readable);
        QCOMPARE(listed[0].sha256, Sha(Bytes(older)));
        QCOMPARE(listed[1].readable, readable);
        QVERIFY2(listed[1].problem.contains(problem), qPrintable(listed[1].problem));
        QCOMPARE(listed[1].sha256.isEmpty(), !readable);
        if (readable) {
            QCOMPARE(listed[1].sensorClass, Pattern(9).SensorClass());
            QCOMPARE(listed[1].sensorType, Pattern(9).SensorType());
        }
        // Both asked, and not even one row of any size came over whole.
        QVERIFY2(proxy.FromServer() - before < 64 * 1024,
                 qPrintable(QString::number(proxy.FromServer() - before)));
        proxy.Stop();
    }

    // A write of the journal whose image is of another size: left out with
    // the warning, by the reads' look at the journal as by the listing, and
    // its bytes never come over.
    void oversizedWriteRows()
    {
        const QString db = m_Server.NewDatabase();
        PgStandIns::CFreezingProxy proxy(m_Server.SocketDir());
        QVERIFY(proxy.Start());
        const auto store = On(proxy.Url(db));
        const CParamDravo image = Pattern(6);
        const QString unit = UnitFingerprint(image);
        QVERIFY(store->Keep(image, IStore::Origin::Read));
        QCOMPARE(m_Server.SqlText(
                     db, QStringLiteral("ALTER TABLE dravo_intents DROP CONSTRAINT IF EXISTS "
                                        "dravo_intents_intended_check; INSERT INTO dravo_intents "
                                        "(id, unit, begun_utc, station, os_user, intended, "
                                        "intended_sha256, state) SELECT 'big', '%1', now(), 'x', "
                                        "'x', b, encode(sha256(b), 'hex'), 'writing' FROM (SELECT "
                                        "decode(repeat('ab', 20000000), 'hex') AS b) s")
                             .arg(unit)),
                 QString());
        const qint64 before = proxy.FromServer();
        const CResultOf<QList<CWriteIntent>> open = store->Journal()->Unresolved(unit);
        QVERIFY(!open.Ok());
        QVERIFY(open.Value().isEmpty());
        QVERIFY2(open.Message().contains(QStringLiteral("пропущены: 1")),
                 qPrintable(open.Message()));
        QStringList warnings;
        IStore::Lister to;
        to.copy = [](const IStore::Listed&) {};
        to.write = [](const CWriteIntent&, const QString&) { QFAIL("a damaged write listed"); };
        to.warning = [&](const CResult& w) { warnings << w.Message(); };
        QVERIFY(store->ListHistory(unit, to).Ok());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(proxy.FromServer() - before < 64 * 1024,
                 qPrintable(QString::number(proxy.FromServer() - before)));
        proxy.Stop();
    }

    // The register keeps a name as it was given: escaping is the printer's.
    void stationNamesComeBackAsTheyAre()
    {
        const QString db = m_Server.NewDatabase();
        const QString station = QStringLiteral("bench\u202E1\u2066x\u2069\u200B");
        qputenv("DRAVO_STATION", station.toUtf8());
        const auto store = On(m_Server.Url(db));
        QVERIFY(store->Keep(Pattern(1), IStore::Origin::Read));
        const QString unit = UnitFingerprint(Pattern(1));
        QCOMPARE(store->History(unit).Value().value(0).station, station);
        QCOMPARE(Listing(*store, unit).value(0).station, station);
    }

    // A read equal to the unit's copy of yesterday moves that copy's seen
    // time, whatever a clock that runs ahead has left in the register: a
    // copy dated 2127 (of these bytes or others) is never the one weighed
    // against, and a seen time of 2127 gives way to the read's.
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
        const QString db = m_Server.NewDatabase();
        const auto store = On(m_Server.Url(db));
        const CParamDravo image = Pattern(3);
        const QString unit = UnitFingerprint(image);
        const QDateTime yesterday = QDateTime::currentDateTimeUtc().addDays(-1);
        QVERIFY(store->KeepAt(image, IStore::Origin::Read, yesterday));
        if (futureCopy) {
            CParamDravo other = image;
            other.m_Data[300] ^= 0x11;
            const QByteArray bytes = Bytes(sameBytes ? image : other);
            QCOMPARE(Plant(db, unit, QStringLiteral("2127-01-01T00:00:00Z"), QStringLiteral("fast"),
                           QStringLiteral("'\\x%1'::bytea").arg(Hex(bytes)),
                           QStringLiteral("'%1'").arg(Sha(bytes))),
                     QString());
        }
        if (futureSeen)
            QCOMPARE(m_Server.SqlText(db, QStringLiteral("UPDATE dravo_copies SET seen_utc = "
                                                         "'2127-01-01T00:00:00Z'")),
                     QString());
        const QDateTime read = QDateTime::currentDateTimeUtc();
        QVERIFY(store->KeepAt(image, IStore::Origin::Read, read));
        const QList<IStore::Copy> copies = store->History(unit).Value();
        QCOMPARE(copies.size(), futureCopy ? 2 : 1);
        QCOMPARE(copies[0].time, yesterday.toUTC());
        QCOMPARE(copies[0].seenLast, read.toUTC());
        if (futureCopy)
            QVERIFY(!copies[1].seenLast.isValid());
    }

    // A role that may only read: its copy is refused with one warning, no
    // word of the driver's on standard error, and the database is asked
    // again by the next call (a refusal is no silence).
    void aRoleThatMayOnlyRead()
    {
        const QString db = m_Server.NewDatabase();
        QVERIFY(On(m_Server.Url(db))->Check());
        QCOMPARE(m_Server.SqlText(
                     db, QStringLiteral("DROP ROLE IF EXISTS reader; CREATE ROLE reader LOGIN; "
                                        "GRANT SELECT ON ALL TABLES IN SCHEMA public TO reader")),
                 QString());
        const auto store =
            On(m_Server.Url(db).replace(QStringLiteral("dravo@"), QStringLiteral("reader@")));
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(Catch);
        const CResult kept = store->Keep(Pattern(4), IStore::Origin::Read);
        const CResultOf<QList<IStore::Copy>> listed = store->History(UnitFingerprint(Pattern(4)));
        qInstallMessageHandler(previous);
        QVERIFY(!kept.Ok());
        QCOMPARE(kept.Kind(), CReporter::Kind::Warning);
        QVERIFY2(kept.Message().contains(QStringLiteral("не приняла данные")) &&
                     kept.Message().contains(QStringLiteral("permission denied")) &&
                     !kept.Message().contains(u'\n'),
                 qPrintable(kept.Message()));
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'\n')));
        QVERIFY2(listed.Ok(), qPrintable(listed.Message()));
    }

    // No descriptor left in this process: the database is not asked, the
    // warning says why, and the next call, with descriptors again, is asked.
    void noDescriptorsLeftIsNoSilence()
    {
        const QString db = m_Server.NewDatabase();
        const auto store = On(m_Server.Url(db));
        QVERIFY(store->Check());
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        rlimit low = limit;
        low.rlim_cur = 256;
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        std::vector<int> held;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held.push_back(fd);
        const int error = errno;
        const CResult kept = store->Keep(Pattern(5), IStore::Origin::Read);
        for (const int fd : held)
            ::close(fd);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        QCOMPARE(error, EMFILE);
        QVERIFY(!kept.Ok());
        QVERIFY2(kept.Message().contains(QStringLiteral("слишком много открытых файлов")) &&
                     !kept.Message().contains(QStringLiteral("не отвечает")),
                 qPrintable(kept.Message()));
        const CResult again = store->Keep(Pattern(5), IStore::Origin::Read);
        QVERIFY2(again.Ok(), qPrintable(again.Message()));
    }
};

QTEST_GUILESS_MAIN(TestPgRegister)
#include "tst_pgregister.moc"
