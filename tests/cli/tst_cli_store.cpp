// dravo-cli with a plant's database: stations that share it, a server that is
// down while a converter is read, and a batch provisioned into it.

#include "support/CliProcess.h"
#include "support/ImageBytes.h"
#include "support/PgServer.h"

#include "store/BackupStore.h"
#include "store/PgStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// dravo-cli as the station `station`, with `environment` added.
CliRun RunAs(const QString& station, const QStringList& args, const QStringList& environment = {})
{
    // Starts from the test's own environment, because the one handed over replaces the child's
    // completely. A later insert overrides an inherited variable of the same name.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DRAVO_STATION"), station);
    // Splits at the first '=' only, so a value may hold more of them: "A=x?b=c" sets A to "x?b=c".
    for (const QString& e : environment)
        env.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
    return RunProgram(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"), args, 120000, env);
}

// history --json's copies as "unit/station/origin".
QStringList Listed(const CliRun& r)
{
    QStringList listed;
    // Output that is not JSON ends up as an empty array here, so the caller's comparison fails on
    // an empty list.
    const QJsonArray copies =
        QJsonDocument::fromJson(r.out).object().value(QStringLiteral("copies")).toArray();
    for (const QJsonValue& v : copies) {
        const QJsonObject c = v.toObject();
        listed << c.value(QStringLiteral("unit")).toString() + u'/' +
                      c.value(QStringLiteral("station")).toString() + u'/' +
                      c.value(QStringLiteral("origin")).toString();
    }
    // Makes the comparison independent of the order in which history prints. A caller that expects
    // several entries has to sort its own list too.
    listed.sort();
    return listed;
}

} // namespace

class TestCliStore : public QObject
{
    Q_OBJECT

    CPgServer m_Server;
    QTemporaryDir m_Dir;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }
    bool StartSim(CSimProcess& sim, const QString& name, const QString& serial)
    {
        return sim.Start(
            {QStringLiteral("--save"), Path(name), QStringLiteral("--serial"), serial});
    }

private slots:
    void initTestCase()
    {
        if (const QString missing = CPgServer::Missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        // A failure here ends the run before any test, as all of them need the server.
        QVERIFY2(m_Server.Start(), qPrintable(m_Server.Error()));
    }

    // A copy made by `read` on one station is listed by `history` on the
    // other, whichever way each names the store; its bytes come back equal.
    void twoStationsShareOneDatabase()
    {
        const QString url = m_Server.Url(m_Server.NewDatabase());
        CSimProcess a, b;
        QVERIFY(StartSim(a, QStringLiteral("a.img"), QStringLiteral("21")));
        QVERIFY(StartSim(b, QStringLiteral("b.img"), QStringLiteral("22")));
        const QStringList bench{QStringLiteral("--backup-dir"), Path(QStringLiteral("bench")),
                                QStringLiteral("--store"), url};
        const QStringList deskEnv{QStringLiteral("DRAVO_STORE=") + url};
        const QStringList desk{QStringLiteral("--backup-dir"), Path(QStringLiteral("desk"))};

        CliRun r =
            RunAs(QStringLiteral("bench"),
                  bench + QStringList{QStringLiteral("read"), QStringLiteral("--port"), a.Port(),
                                      QStringLiteral("--out"), Path("a-read.img")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        r = RunAs(QStringLiteral("desk"),
                  desk + QStringList{QStringLiteral("set"), QStringLiteral("--port"), b.Port(),
                                     QStringLiteral("DacAlarm=3")},
                  deskEnv);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString unitA = UnitFingerprint(Image(Path(QStringLiteral("a.img"))));
        const QString unitB = UnitFingerprint(Image(Path(QStringLiteral("b.img"))));
        QStringList expected{unitA + QStringLiteral("/bench/read"),
                             unitB + QStringLiteral("/desk/read"),
                             unitB + QStringLiteral("/desk/written")};
        expected.sort();
        for (const auto& [station, args, env] :
             {std::tuple{QStringLiteral("bench"), bench, QStringList()},
              std::tuple{QStringLiteral("desk"), desk, deskEnv}}) {
            r = RunAs(station,
                      args + QStringList{QStringLiteral("--json"), QStringLiteral("history")}, env);
            QVERIFY2(r.status == 0, qPrintable(r.err));
            QCOMPARE(Listed(r), expected);
        }
        // Text: the station between the origin and the sensor; no file.
        r = RunAs(QStringLiteral("desk"),
                  desk + QStringList{QStringLiteral("history"), QStringLiteral("--unit"), unitA},
                  deskEnv);
        QCOMPARE(r.status, 0);
        const QString line = QString::fromUtf8(r.out).trimmed();
        QVERIFY2(line.startsWith(unitA) && line.contains(QStringLiteral("прочитана  bench  7 ")) &&
                     !line.contains(u'/'),
                 qPrintable(line));

        r = RunAs(QStringLiteral("desk"),
                  desk + QStringList{QStringLiteral("store"), QStringLiteral("get"),
                                     QStringLiteral("--unit"), unitA, QStringLiteral("--out"),
                                     Path(QStringLiteral("a-got.img"))},
                  deskEnv);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(ReadAll(Path(QStringLiteral("a-got.img"))), ReadAll(Path("a-read.img")));
        QCOMPARE(ReadAll(Path(QStringLiteral("a-got.img"))).size(), CParamDravo::Size);
        // Neither station kept anything of its own.
        QVERIFY(!QDir(Path(QStringLiteral("bench"))).exists());
        QVERIFY(!QDir(Path(QStringLiteral("desk"))).exists());
    }

    // The server down: the read succeeds, the copy stays here with a
    // warning; check says it does not answer. Back up: sync sends the copy,
    // a second sync nothing, and the copy is listed from the database.
    void serverDownThenSync()
    {
        const QString db = m_Server.NewDatabase();
        const QStringList store{QStringLiteral("--backup-dir"), Path(QStringLiteral("field")),
                                QStringLiteral("--store"), m_Server.Url(db)};
        const QString field = QStringLiteral("field");
        QCOMPARE(RunAs(field, store + QStringList{QStringLiteral("store"), QStringLiteral("check")})
                     .status,
                 0);
        CSimProcess sim;
        QVERIFY(StartSim(sim, QStringLiteral("f.img"), QStringLiteral("31")));
        QVERIFY2(m_Server.Stop(), qPrintable(m_Server.Error()));
        const CliRun read = RunAs(field, store + QStringList{QStringLiteral("read"),
                                                             QStringLiteral("--port"), sim.Port()});
        const CliRun check =
            RunAs(field, store + QStringList{QStringLiteral("store"), QStringLiteral("check")});
        const CliRun syncDown =
            RunAs(field, store + QStringList{QStringLiteral("store"), QStringLiteral("sync")});
        QVERIFY2(m_Server.Start(), qPrintable(m_Server.Error()));

        QVERIFY2(read.status == 0, qPrintable(read.err));
        QVERIFY2(read.err.contains(QStringLiteral("не отвечает")) &&
                     read.err.contains(QStringLiteral("store sync")) &&
                     read.err.count(QStringLiteral("не отвечает")) == 1,
                 qPrintable(read.err));
        const QString unit = UnitFingerprint(Image(Path(QStringLiteral("f.img"))));
        QCOMPARE(CBackupStore(Path(QStringLiteral("field"))).List(unit).size(), 1);
        QCOMPARE(check.status, 1);
        QVERIFY2(check.err.contains(QStringLiteral("не отвечает")), qPrintable(check.err));
        QCOMPARE(syncDown.status, 1);

        CliRun r =
            RunAs(field, store + QStringList{QStringLiteral("store"), QStringLiteral("sync")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(QString::fromUtf8(r.out).contains(QStringLiteral("копий 1,")), r.out.constData());
        r = RunAs(field, store + QStringList{QStringLiteral("--json"), QStringLiteral("store"),
                                             QStringLiteral("sync")});
        QCOMPARE(r.status, 0);
        QCOMPARE(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("copies")).toInt(-1),
                 0);
        r = RunAs(QStringLiteral("desk"), {QStringLiteral("--store"), m_Server.Url(db),
                                           QStringLiteral("--json"), QStringLiteral("history")});
        QCOMPARE(Listed(r), QStringList{unit + QStringLiteral("/field/read")});
        r = RunAs(field, store + QStringList{QStringLiteral("--json"), QStringLiteral("store"),
                                             QStringLiteral("check")});
        QCOMPARE(r.status, 0);
        QCOMPARE(
            QJsonDocument::fromJson(r.out).object().value(QStringLiteral("schemaVersion")).toInt(),
            CPgStore::kSchemaVersion);
    }

    // provision on several units at once: every unit's record and both its
    // copies in the database, the CSV report as before.
    void provisionIntoTheDatabase()
    {
        const QString db = m_Server.NewDatabase();
        std::vector<std::unique_ptr<CSimProcess>> sims;
        QStringList args{QStringLiteral("--backup-dir"), Path(QStringLiteral("batch")),
                         QStringLiteral("--store"), m_Server.Url(db)};
        for (int i = 0; i < 3; ++i) {
            sims.push_back(std::make_unique<CSimProcess>());
            QVERIFY(
                StartSim(*sims.back(), QStringLiteral("p%1.img").arg(i), QString::number(41 + i)));
            args << QStringLiteral("--ports") << sims.back()->Port();
        }
        QFile::copy(Path(QStringLiteral("p0.img")), Path(QStringLiteral("golden.img")));
        const QString csv = Path(QStringLiteral("batch.csv"));
        const CliRun r =
            RunAs(QStringLiteral("line-1"),
                  args + QStringList{QStringLiteral("provision"), QStringLiteral("--in"),
                                     Path(QStringLiteral("golden.img")), QStringLiteral("--report"),
                                     csv});
        QVERIFY2(r.status == 0, qPrintable(r.err + QString::fromUtf8(r.out)));
        QCOMPARE(m_Server.SqlText(
                     db, QStringLiteral("SELECT count(*), count(DISTINCT unit), min(result), "
                                        "min(station), min(device_version) FROM dravo_records")),
                 QStringLiteral("3|3|ok|line-1|258"));
        QCOMPARE(m_Server.SqlText(
                     db, QStringLiteral("SELECT origin, count(*) FROM dravo_copies GROUP BY "
                                        "origin ORDER BY origin")),
                 QStringLiteral("read|3\nwritten|3"));
        QCOMPARE(QString::fromUtf8(ReadAll(csv)).count(u'\n'), 4);
        QVERIFY(!QDir(Path(QStringLiteral("batch"))).exists());
    }
};

QTEST_GUILESS_MAIN(TestCliStore)
#include "tst_cli_store.moc"
