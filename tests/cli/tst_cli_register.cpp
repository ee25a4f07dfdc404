// dravo-cli over a register that holds rows no program of ours would write,
// in a real PostgreSQL server and in a folder: names with invisible
// controls printed escaped (text and --json), a row of another size or with
// a wrong SHA-256 listed as unreadable, a copy dated in the future marked
// and never the newest, store get taking the newest copy that can be had;
// a unit looked up by its name; a role that may only read said once.

#include "support/CliProcess.h"
#include "support/ImageBytes.h"
#include "support/PgServer.h"

#include "store/BackupStore.h"
#include "store/PgStore.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

CParamDravo Pattern(quint8 salt)
{
    CParamDravo image;
    for (int i = 0; i < CParamDravo::Size; ++i)
        image.m_Data[i] = quint8(i * 17 + salt);
    image.m_Data[CParamDravo::OffSensorClass] = 0;
    image.m_Data[CParamDravo::OffSensorType] = 1;
    return image;
}

QString Sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

CliRun Cli(const QStringList& args, const QString& station = QStringLiteral("desk"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DRAVO_STATION"), station);
    return RunProgram(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"), args, 120000, env);
}

const QString kOverride = QStringLiteral("bench\u202E1-live");

} // namespace

class TestCliRegister : public QObject
{
    Q_OBJECT

    CPgServer m_Server;
    QTemporaryDir m_Dir;
    SensorCatalog m_Sensors;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }
    // A copy of yesterday made by this program; the unit.
    QString Good(const QString& db)
    {
        const CPgStore store(CPgAddress::Parse(m_Server.Url(db)).Value(), m_Sensors);
        if (!store.KeepAt(Pattern(1), IStore::Origin::Read,
                          QDateTime::currentDateTimeUtc().addDays(-1)))
            qWarning() << "no copy kept";
        return UnitFingerprint(Pattern(1));
    }
    // A row as another program could have put it, the size's check dropped.
    QString Plant(const QString& db, const QString& unit, const QString& time,
                  const QString& station, const QString& image, const QString& sha)
    {
        return m_Server.SqlText(
            db, QStringLiteral("ALTER TABLE dravo_copies DROP CONSTRAINT IF EXISTS "
                               "dravo_copies_image_check; INSERT INTO dravo_copies (unit, "
                               "taken_utc, origin, station, os_user, image, sha256) "
                               "VALUES ('%1', %2, 'read', '%3', 'x', %4, %5)")
                    .arg(unit, time, station, image, sha));
    }
    QString GoodImage() const
    {
        return QStringLiteral("'\\x%1'::bytea").arg(QString::fromLatin1(Bytes(Pattern(1)).toHex()));
    }
    QString GoodSha() const { return QStringLiteral("'%1'").arg(Sha(Bytes(Pattern(1)))); }

private slots:
    void initTestCase()
    {
        if (const QString missing = CPgServer::Missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY2(m_Server.Start(), qPrintable(m_Server.Error()));
        FillDefaultSensors(m_Sensors);
    }

    // Every kind of hostile row at once: each listed, as what it is.
    void historyOfHostileRows()
    {
        const QString db = m_Server.NewDatabase();
        const QString unit = Good(db);
        QCOMPARE(Plant(db, unit, QStringLiteral("now() - interval '3 hours'"), kOverride,
                       GoodImage(), GoodSha()),
                 QString());
        QCOMPARE(
            Plant(db, unit, QStringLiteral("now() - interval '2 hours'"), QStringLiteral("big"),
                  QStringLiteral("decode(repeat('ab', 20000000), 'hex')"), QStringLiteral("'0'")),
            QString());
        QCOMPARE(Plant(db, unit, QStringLiteral("now() - interval '1 hour'"),
                       QStringLiteral("bad-sha"), GoodImage(),
                       QStringLiteral("encode(sha256('x'), 'hex')")),
                 QString());
        QCOMPARE(Plant(db, unit, QStringLiteral("'2127-01-01T00:00:00Z'"), QStringLiteral("fast"),
                       GoodImage(), GoodSha()),
                 QString());
        const QStringList store{QStringLiteral("--backup-dir"), Path(QStringLiteral("none")),
                                QStringLiteral("--store"), m_Server.Url(db)};

        CliRun r = Cli(store + QStringList{QStringLiteral("history")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString text = QString::fromUtf8(r.out);
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QVERIFY(!text.contains(QChar(0x202E)));
        // Columns padded to the widest station.
        const auto has = [&](int i, const QString& pattern) {
            return lines[i].contains(QRegularExpression(pattern));
        };
        QVERIFY2(has(1, QStringLiteral("bench\\\\u202e1-live +7 ")), qPrintable(lines[1]));
        QVERIFY2(has(2, QStringLiteral("big +файл не читается")), qPrintable(lines[2]));
        QVERIFY2(has(3, QStringLiteral("bad-sha +файл не читается")), qPrintable(lines[3]));
        QVERIFY2(lines[4].contains(QStringLiteral("(дата в будущем)")), qPrintable(lines[4]));
        QVERIFY2(r.err.contains(QStringLiteral("Копий с датой в будущем: 1")), qPrintable(r.err));

        r = Cli(store + QStringList{QStringLiteral("--json"), QStringLiteral("history"),
                                    QStringLiteral("--unit"), unit});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(!QString::fromUtf8(r.out).contains(QChar(0x202E)));
        const QJsonArray copies =
            QJsonDocument::fromJson(r.out).object().value(QStringLiteral("copies")).toArray();
        QCOMPARE(copies.size(), 5);
        const auto at = [&](int i, const char* key) {
            return copies[i].toObject().value(QLatin1String(key));
        };
        QCOMPARE(at(1, "station").toString(), kOverride);
        QCOMPARE(at(1, "sha256").toString(), Sha(Bytes(Pattern(1))));
        QCOMPARE(at(2, "readable").toBool(true), false);
        QVERIFY(at(2, "sha256").isNull());
        QCOMPARE(at(3, "readable").toBool(true), false);
        QCOMPARE(at(4, "readable").toBool(false), true);
        QCOMPARE(at(4, "future").toBool(false), true);
        QCOMPARE(at(0, "future").toBool(true), false);
    }

    // store get without --time: the newest copy that can be had, past a
    // newest that cannot (damaged, or dated in the future).
    void storeGetTakesTheNewestItCan_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("sha");
        QTest::newRow("damaged, dated 2127")
            << QStringLiteral("'2127-01-01T00:00:00Z'") << QStringLiteral("'\\x00'::bytea")
            << QStringLiteral("'0'");
        QTest::newRow("whole, dated 2127")
            << QStringLiteral("'2127-01-01T00:00:00Z'") << QString() << QString();
        QTest::newRow("wrong SHA-256, now")
            << QStringLiteral("now()") << QString() << QStringLiteral("'0'");
    }
    void storeGetTakesTheNewestItCan()
    {
        QFETCH(QString, time);
        QFETCH(QString, image);
        QFETCH(QString, sha);
        const QString db = m_Server.NewDatabase();
        const QString unit = Good(db);
        CParamDravo other = Pattern(1);
        other.m_Data[300] ^= 0x44;
        const QString otherImage =
            QStringLiteral("'\\x%1'::bytea").arg(QString::fromLatin1(Bytes(other).toHex()));
        QCOMPARE(Plant(db, unit, time, QStringLiteral("other"),
                       image.isEmpty() ? otherImage : image,
                       sha.isEmpty() ? QStringLiteral("'%1'").arg(Sha(Bytes(other))) : sha),
                 QString());
        const QString out = Path(QStringLiteral("got-%1.img").arg(db));
        const CliRun r = Cli({QStringLiteral("--backup-dir"), Path(QStringLiteral("none")),
                              QStringLiteral("--store"), m_Server.Url(db), QStringLiteral("store"),
                              QStringLiteral("get"), QStringLiteral("--unit"), unit,
                              QStringLiteral("--out"), out});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(ReadAll(out), Bytes(Pattern(1)));
        QVERIFY2(r.err.contains(QStringLiteral("взята копия от")), qPrintable(r.err));
    }

    // A unit is looked up by its name; one the store lacks is an error.
    void historyOfAUnitTheStoreLacks()
    {
        const QString db = m_Server.NewDatabase();
        Good(db);
        for (const QStringList& store :
             {QStringList{QStringLiteral("--backup-dir"), Path(QStringLiteral("none")),
                          QStringLiteral("--store"), m_Server.Url(db)},
              QStringList{QStringLiteral("--backup-dir"), Path(QStringLiteral("folder"))}}) {
            for (const QString& unit : {QStringLiteral("000000000000"), QStringLiteral("../..")}) {
                const CliRun r =
                    Cli(store + QStringList{QStringLiteral("--json"), QStringLiteral("history"),
                                            QStringLiteral("--unit"), unit});
                QCOMPARE(r.status, 2);
                QVERIFY2(r.err.contains(QStringLiteral("копий прибора %1 нет").arg(unit)),
                         qPrintable(r.err));
                QCOMPARE(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("status")),
                         QJsonValue(2));
            }
        }
    }

    // The folder's own station name, with a right-to-left override in it.
    void historyOfTheFolderEscapesTheStation()
    {
        const QString folder = Path(QStringLiteral("rtl"));
        qputenv("DRAVO_STATION", kOverride.toUtf8());
        const bool kept =
            CBackupStore(folder)
                .Remember(Pattern(2), IStore::Origin::Read, QDateTime::currentDateTimeUtc())
                .Ok();
        qunsetenv("DRAVO_STATION");
        QVERIFY(kept);
        const CliRun r =
            Cli({QStringLiteral("--backup-dir"), folder, QStringLiteral("history")}, kOverride);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString text = QString::fromUtf8(r.out);
        QVERIFY(!text.contains(QChar(0x202E)));
        QVERIFY2(text.contains(QStringLiteral("bench\\u202e1-live")), qPrintable(text));
    }

    // A role that may only read: the read stands, its copy stays here, and
    // standard error holds the store's warnings and no word of the driver's.
    void aRoleThatMayOnlyRead()
    {
        const QString db = m_Server.NewDatabase();
        Good(db);
        QCOMPARE(m_Server.SqlText(
                     db, QStringLiteral("DROP ROLE IF EXISTS viewer; CREATE ROLE viewer LOGIN; "
                                        "GRANT SELECT ON ALL TABLES IN SCHEMA public TO viewer")),
                 QString());
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--serial"), QStringLiteral("77")}));
        const QStringList store{
            QStringLiteral("--backup-dir"), Path(QStringLiteral("viewer")),
            QStringLiteral("--store"),
            m_Server.Url(db).replace(QStringLiteral("dravo@"), QStringLiteral("viewer@"))};
        for (const QStringList& command :
             {QStringList{QStringLiteral("read"), QStringLiteral("--port"), sim.Port()},
              QStringList{QStringLiteral("set"), QStringLiteral("--port"), sim.Port(),
                          QStringLiteral("DacAlarm=3")}}) {
            const CliRun r = Cli(store + command);
            QVERIFY2(r.status == 0, qPrintable(r.err));
            // One warning a copy it could not take (the read's; the write's
            // too), each one line; nothing else.
            const QStringList err = r.err.split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(err.size(), command[0] == QLatin1String("read") ? 1 : 2);
            for (const QString& line : err)
                QVERIFY2(line.startsWith(QStringLiteral("База данных")) &&
                             line.contains(QStringLiteral("не приняла данные")) &&
                             line.contains(QStringLiteral("store sync")),
                         qPrintable(r.err));
        }
        const CliRun listed = Cli(store + QStringList{QStringLiteral("history")});
        QVERIFY2(listed.status == 0 && listed.err.isEmpty(), qPrintable(listed.err));
    }
};

QTEST_GUILESS_MAIN(TestCliRegister)
#include "tst_cli_register.moc"
