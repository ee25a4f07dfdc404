// A write interrupted at one station of a plant's database is seen at
// another: the other station's read names it with the first station's name
// and its blocks, its history lists it as being written, and its resume
// finishes it, after which neither station has anything to resume.

#include "support/CliProcess.h"
#include "support/ImageBytes.h"
#include "support/PgServer.h"
#include "support/TraceMarks.h"

#include "model/ParamDravo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// dravo-cli as the station `station`.
QProcessEnvironment StationEnv(const QString& station)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DRAVO_STATION"), station);
    return env;
}

CliRun RunAs(const QString& station, const QStringList& args)
{
    return RunProgram(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"), args, 120000,
                      StationEnv(station));
}

QJsonObject Json(const CliRun& r)
{
    return QJsonDocument::fromJson(r.out).object();
}

// The history's journal entries as "station/origin".
QStringList Intents(const CliRun& r)
{
    QStringList intents;
    for (const QJsonValue& v : Json(r).value(QStringLiteral("copies")).toArray())
        if (v.toObject().contains(QStringLiteral("intent")))
            intents << v.toObject().value(QStringLiteral("station")).toString() + u'/' +
                           v.toObject().value(QStringLiteral("origin")).toString();
    return intents;
}

} // namespace

class TestCliPlantJournal : public QObject
{
    Q_OBJECT

    CPgServer m_Server;
    QTemporaryDir m_Dir;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }

private slots:
    void initTestCase()
    {
        if (const QString missing = CPgServer::Missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY2(m_Server.Start(), qPrintable(m_Server.Error()));
    }

    void interruptionSeenAtAnotherStation()
    {
        const QString save = Path(QStringLiteral("unit.img"));
        const QString trace = Path(QStringLiteral("bench.trace"));
        // Block 20's write is request 99: dropped, so that the kill lands there
        // (it holds the program for its read time-out at any pace of the line).
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--save"), save, QStringLiteral("--drop-request"),
                           QStringLiteral("99")}));
        const CParamDravo earlier = Image(save);
        CParamDravo wanted = earlier;
        wanted.SetLpfTimeConst(4.5f);
        for (int i = 152; i < CParamDravo::Size; ++i)
            wanted.m_Data[i] ^= 0x11;
        WriteAll(Path(QStringLiteral("wanted.img")), Bytes(wanted));
        const auto on = [&](const QString& station) {
            return QStringList{QStringLiteral("--store"), m_Server.Url(),
                               QStringLiteral("--backup-dir"), Path(station)};
        };

        QProcess bench;
        bench.setProcessEnvironment(StationEnv(QStringLiteral("bench")));
        bench.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                    on(QStringLiteral("bench")) +
                        QStringList{QStringLiteral("--trace"), trace, QStringLiteral("write"),
                                    QStringLiteral("--port"), sim.Port(), QStringLiteral("--in"),
                                    Path(QStringLiteral("wanted.img"))});
        QVERIFY(bench.waitForStarted());
        QVERIFY(WaitFor([&] { return TraceShows(trace, BlockWrite(20)); }));
        ::kill(pid_t(bench.processId()), SIGKILL);
        QVERIFY(bench.waitForFinished());
        sim.Stop();
        QVERIFY(sim.Start({QStringLiteral("--image"), save, QStringLiteral("--save"), save}));
        const QStringList port{QStringLiteral("--port"), sim.Port()};

        const QString desk = QStringLiteral("desk");
        const CliRun read = RunAs(
            desk, on(desk) + QStringList{QStringLiteral("--json"), QStringLiteral("read")} + port);
        QVERIFY2(read.status == 0, qPrintable(read.err));
        const QJsonObject w = Json(read).value(QStringLiteral("interruptedWrite")).toObject();
        QCOMPARE(w.value(QStringLiteral("station")).toString(), QStringLiteral("bench"));
        QCOMPARE(w.value(QStringLiteral("blocksWritten")).toInt(), 20);
        QCOMPARE(w.value(QStringLiteral("restorable")).toBool(), true);
        QVERIFY2(read.err.contains(QStringLiteral("на станции bench")), qPrintable(read.err));
        QCOMPARE(Intents(RunAs(desk, on(desk) + QStringList{QStringLiteral("--json"),
                                                            QStringLiteral("history")})),
                 QStringList{QStringLiteral("bench/writing")});

        CliRun resume = RunAs(desk, on(desk) + QStringList{QStringLiteral("resume")} + port);
        QVERIFY2(resume.status == 0, qPrintable(resume.err));
        QCOMPARE(ReadAll(save), Bytes(wanted));
        for (const QString& station : {desk, QStringLiteral("bench")}) {
            resume = RunAs(station, on(station) + QStringList{QStringLiteral("resume")} + port);
            QCOMPARE(resume.status, 1);
            QVERIFY2(resume.err.contains(QStringLiteral("нет прерванной записи")),
                     qPrintable(resume.err));
        }
        // Taken over by the desk's write, which its written copy shows.
        QCOMPARE(
            Intents(RunAs(QStringLiteral("bench"),
                          on(QStringLiteral("bench")) +
                              QStringList{QStringLiteral("--json"), QStringLiteral("history")})),
            QStringList{QStringLiteral("bench/superseded")});
        // Nothing of it had to stay on either station.
        QVERIFY(!QFileInfo::exists(Path(desk)));
    }
};

QTEST_GUILESS_MAIN(TestCliPlantJournal)
#include "tst_cli_plantjournal.moc"
