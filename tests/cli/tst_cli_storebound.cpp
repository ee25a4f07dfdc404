// A store that stalls never holds a read's or a write's result, nor the
// user's stop: a database that completed the login and then never answers,
// a real one frozen in the middle of a write, and a unit's folder held by
// another program each cost at most the bound (--store-timeout), the write
// is reported proved, and the copy is kept on this station with a warning
// for store sync to send later. A stop held through the write ends the
// program as soon as the image is whole, whatever the store does.

#include "support/CliProcess.h"
#include "support/ImageBytes.h"
#include "support/PgServer.h"
#include "support/PgStandIns.h"
#include "support/TraceMarks.h"

#include "model/ConverterIdentity.h"
#include "model/ParamDravo.h"
#include "store/BackupStore.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

const QString kNoAnswer = QStringLiteral("нет ответа за 2 с");

QString Cli()
{
    return CSimProcess::BinDir() + QStringLiteral("/dravo-cli");
}

// `dravo-cli set` through a relay in front of a real database, on a
// converter whose replies come 20 ms late: the write lasts long enough to be
// met halfway, without the 9600-baud line's twenty seconds.
class CRelayedSet
{
public:
    // Starts the database, the relay, the converter (its image saved into
    // NAME.img) and the set of `assignment`, the store bounded by `bound`
    // seconds and the exchange traced into NAME.trace; empty, or what failed.
    QString Start(const QTemporaryDir& dir, const QString& name, const QString& bound,
                  const QString& assignment)
    {
        if (!server.Start())
            return server.Error();
        proxy = std::make_unique<PgStandIns::CFreezingProxy>(server.SocketDir());
        if (!proxy->Start())
            return QStringLiteral("the relay did not start");
        save = dir.filePath(name + QStringLiteral(".img"));
        trace = dir.filePath(name + QStringLiteral(".trace"));
        if (!sim.Start({QStringLiteral("--save"), save, QStringLiteral("--turnaround"),
                        QStringLiteral("20")}))
            return QStringLiteral("the simulator did not start");
        store = {QStringLiteral("--store"),         proxy->Url(),
                 QStringLiteral("--store-timeout"), bound,
                 QStringLiteral("--backup-dir"),    dir.filePath(name + QStringLiteral("-here"))};
        cli.start(Cli(),
                  store + QStringList{QStringLiteral("--trace"), trace, QStringLiteral("set"),
                                      QStringLiteral("--port"), sim.Port(), assignment});
        return cli.waitForStarted() ? QString() : QStringLiteral("dravo-cli did not start");
    }

    CPgServer server;
    std::unique_ptr<PgStandIns::CFreezingProxy> proxy;
    CSimProcess sim;
    QString save;
    QString trace;
    QStringList store;
    QProcess cli;
};

} // namespace

class TestCliStoreBound : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }

private slots:
    // The database takes the login and then says nothing: read and set end,
    // the set proved, each operation saying once that the database did not
    // answer in time; the copies and the write's journal entry stay here.
    void silentDatabase()
    {
        PgStandIns::CSilentServer silent;
        QVERIFY(silent.Start());
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--save"), Path(QStringLiteral("silent.img"))}));
        const QString here = Path(QStringLiteral("silent-here"));
        const QStringList store{QStringLiteral("--store"),         silent.Url(),
                                QStringLiteral("--store-timeout"), QStringLiteral("2"),
                                QStringLiteral("--backup-dir"),    here};
        const CliRun read = RunCli(
            store + QStringList{QStringLiteral("read"), QStringLiteral("--port"), sim.Port()});
        QVERIFY2(read.status == 0, qPrintable(read.err));
        QCOMPARE(read.err.count(kNoAnswer), 1);
        const CliRun set =
            RunCli(store + QStringList{QStringLiteral("set"), QStringLiteral("--port"), sim.Port(),
                                       QStringLiteral("LpfTimeConst=6")});
        QVERIFY2(set.status == 0 && set.out.contains("Проверено чтением"), qPrintable(set.err));
        // Once for its read, once for its write.
        QVERIFY2(set.err.count(kNoAnswer) == 2, qPrintable(set.err));
        QVERIFY(silent.Queries() > 0);
        const QString unit = UnitFingerprint(Image(Path(QStringLiteral("silent.img"))));
        const CBackupStore local(here);
        QCOMPARE(local.List(unit).size(), 2);
        QCOMPARE(local.FileJournal().List(unit).Value().size(), 1);
        QCOMPARE(local.FileJournal().List(unit).Value()[0].state, CWriteIntent::State::Proved);
    }

    // A real database behind a relay that stops passing anything on while
    // block 20 is written: the write ends proved, the copy and the write's
    // end kept here; the relay passing again, store sync sends both.
    void databaseFreezesMidWrite()
    {
        if (const QString missing = CPgServer::Missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        CRelayedSet run;
        const QString failed = run.Start(m_Dir, QStringLiteral("frozen"), QStringLiteral("2"),
                                         QStringLiteral("LpfTimeConst=8"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        auto& [server, proxy, sim, save, trace, store, cli] = run;
        QVERIFY(WaitFor([&] { return TraceShows(trace, BlockWrite(20)); }));
        proxy->Freeze(true);
        QVERIFY(cli.waitForFinished(60000));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(cli.exitCode(), 0);
        QVERIFY(cli.readAllStandardOutput().contains("Проверено чтением"));
        QVERIFY2(err.count(kNoAnswer) == 1 && err.contains(QStringLiteral("store sync")),
                 qPrintable(err));
        QCOMPARE(Image(save).LpfTimeConst(), 8.0f);

        proxy->Freeze(false);
        const CliRun sync =
            RunCli(store + QStringList{QStringLiteral("--json"), QStringLiteral("store"),
                                       QStringLiteral("sync")});
        QVERIFY2(sync.status == 0, qPrintable(sync.err));
        const QJsonObject sent = QJsonDocument::fromJson(sync.out).object();
        QCOMPARE(sent.value(QStringLiteral("copies")).toInt(), 1);
        QCOMPARE(sent.value(QStringLiteral("intents")).toInt(), 1);
        QString state;
        QVERIFY(server.Sql(QStringLiteral("SELECT state FROM dravo_intents"), &state));
        QCOMPARE(state, QStringLiteral("proved"));
        proxy->Stop();
    }

    // SIGTERM while the image is written and the database is frozen: held
    // until the image is whole, then the program ends at once, though the
    // store would be waited for ten minutes. The next read, the database
    // back, finds the write finished.
    void stopDuringTheFreeze()
    {
        if (const QString missing = CPgServer::Missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        CRelayedSet run;
        const QString failed = run.Start(m_Dir, QStringLiteral("stopped"), QStringLiteral("600"),
                                         QStringLiteral("DacAlarm=3.5"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        auto& [server, proxy, sim, save, trace, store, cli] = run;
        QVERIFY(WaitFor([&] { return TraceShows(trace, BlockWrite(10)); }));
        proxy->Freeze(true);
        QVERIFY(WaitFor([&] { return TraceShows(trace, BlockWrite(20)); }));
        ::kill(pid_t(cli.processId()), SIGTERM);
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 128 + SIGTERM);
        QVERIFY(cli.readAllStandardOutput().contains("Проверено чтением"));
        QVERIFY(QString::fromUtf8(cli.readAllStandardError()).contains(QStringLiteral("Прервано")));
        QVERIFY(ReadAll(trace).contains("чтение блока 63"));
        QCOMPARE(Image(save).DacAlarm(), 3.5f);

        proxy->Freeze(false);
        const CliRun read =
            RunCli({QStringLiteral("--store"), server.Url(), QStringLiteral("--backup-dir"),
                    Path(QStringLiteral("stopped-desk")), QStringLiteral("--json"),
                    QStringLiteral("read"), QStringLiteral("--port"), sim.Port()});
        QVERIFY2(read.status == 0, qPrintable(read.err));
        QVERIFY(!QJsonDocument::fromJson(read.out).object().contains(
            QStringLiteral("interruptedWrite")));
        QVERIFY2(read.err.contains(QStringLiteral("была закончена, но не подтверждена")),
                 qPrintable(read.err));
        proxy->Stop();
    }

    // Another program holds the unit's folder: read and set end, the copy
    // of each kept as a file of its own, with a warning that says so.
    void unitFolderHeld()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty())
            QSKIP("no flock program (util-linux)");
        CSimProcess sim;
        const QString save = Path(QStringLiteral("held.img"));
        QVERIFY(sim.Start({QStringLiteral("--save"), save}));
        const QString here = Path(QStringLiteral("held-here"));
        const QStringList store{QStringLiteral("--store-timeout"), QStringLiteral("2"),
                                QStringLiteral("--backup-dir"), here};
        const QStringList port{QStringLiteral("--port"), sim.Port()};
        QCOMPARE(RunCli(store + QStringList{QStringLiteral("read")} + port).status, 0);
        const QString unit = UnitFingerprint(Image(save));
        const CBackupStore local(here);
        QCOMPARE(local.List(unit).size(), 1);

        QProcess holder;
        holder.start(QStringLiteral("flock"),
                     {QStringLiteral("-x"), QStringLiteral("-o"), local.UnitDir(unit),
                      QStringLiteral("-c"), QStringLiteral("echo held; exec cat >/dev/null")});
        QVERIFY(holder.waitForReadyRead(30000));
        const CliRun read = RunCli(store + QStringList{QStringLiteral("read")} + port);
        QVERIFY2(read.status == 0, qPrintable(read.err));
        QVERIFY2(read.err.contains(QStringLiteral("занимает другая программа")),
                 qPrintable(read.err));
        QCOMPARE(local.List(unit).size(), 2);
        const CliRun set = RunCli(store + QStringList{QStringLiteral("set")} + port +
                                  QStringList{QStringLiteral("LpfTimeConst=5")});
        QVERIFY2(set.status == 0 && set.out.contains("Проверено чтением"), qPrintable(set.err));
        QVERIFY2(set.err.contains(QStringLiteral("занимает другая программа")),
                 qPrintable(set.err));
        QCOMPARE(local.List(unit).size(), 4);
        holder.kill();
        QVERIFY(holder.waitForFinished());
    }
};

QTEST_GUILESS_MAIN(TestCliStoreBound)
#include "tst_cli_storebound.moc"
