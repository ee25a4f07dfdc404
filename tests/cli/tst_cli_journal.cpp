// The journal of writes seen from dravo-cli, with the file store: a write
// killed at any point (kill -9: the program gets no say) is named by the
// next read, which says how far it got, or settles it where the converter
// shows it never began (blocks 0 to 9 are the converter's own bytes, the
// same in both images) or was finished (set changes nothing after block
// 18); resume finishes it, resume --restore puts the earlier image back,
// and then there is nothing to resume. A converter that lost its power in
// the middle tells the same.

#include "support/CliProcess.h"
#include "support/ImageBytes.h"
#include "support/TraceMarks.h"

#include "model/ParamDravo.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Requests 1..65 read the unit, 66..78 make sure it is still the same one;
// block k's write is request 79 + k, the read-back's first block 143. The
// request that the kill lands in is dropped by the converter, so that the
// program waits there and the converter holds exactly what came before.
constexpr int kFirstWrite = 79;
constexpr int kFirstReadBack = kFirstWrite + CParamDravo::BlockCount;

// What a read names instead of an interruption.
constexpr int kNever = -1;
constexpr int kWhole = CParamDravo::BlockCount;

const QString kNeverBegan = QStringLiteral("не дошла до прибора");
const QString kFinished = QStringLiteral("была закончена, но не подтверждена");
const QString kNothing = QStringLiteral("нет прерванной записи");

bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

QJsonObject Json(const CliRun& r)
{
    return QJsonDocument::fromJson(r.out).object();
}

// The history's journal entries as "origin/blocks".
QStringList Intents(const CliRun& r)
{
    QStringList intents;
    for (const QJsonValue& v : Json(r).value(QStringLiteral("copies")).toArray())
        if (v.toObject().contains(QStringLiteral("intent")))
            intents << v.toObject().value(QStringLiteral("origin")).toString() + u'/' +
                           QString::number(
                               v.toObject().value(QStringLiteral("blocksWritten")).toInt(-1));
    return intents;
}

} // namespace

class TestCliJournal : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

    QString Path(const QString& name) const
    {
        return m_Dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u'-' + name);
    }
    static QString Cli() { return CSimProcess::BinDir() + QStringLiteral("/dravo-cli"); }

    // The converter's image after `blocks` blocks of `wanted` over `earlier`.
    static QByteArray Mixed(const CParamDravo& earlier, const CParamDravo& wanted, int blocks)
    {
        const int n = blocks * CParamDravo::BlockSize;
        return Bytes(wanted).left(n) + Bytes(earlier).mid(n);
    }

private slots:
    void killedWrite_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("dropped");   // the request the kill lands in
        QTest::addColumn<QString>("mark");  // its line in the trace
        QTest::addColumn<QString>("after"); // the line it comes after
        QTest::addColumn<int>("blocks");    // blocks sent before the kill
        // What the next read names: the blocks written, or kNever (the
        // converter holds the earlier image) or kWhole (the new one).
        QTest::addColumn<int>("named");
        const QString readBack = QStringLiteral("чтение блока 0");
        const int all = CParamDravo::BlockCount;
        for (const char* command : {"set", "write"}) {
            const QString c = QLatin1String(command);
            const bool file = c == QLatin1String("write");
            QTest::addRow("%s before the first block", command)
                << c << kFirstWrite << BlockWrite(0) << QString() << 0 << kNever;
            QTest::addRow("%s at block 1", command)
                << c << kFirstWrite + 1 << BlockWrite(1) << QString() << 1 << kNever;
            QTest::addRow("%s at block 20", command) << c << kFirstWrite + 20 << BlockWrite(20)
                                                     << QString() << 20 << (file ? 20 : kWhole);
            QTest::addRow("%s at block 63", command) << c << kFirstWrite + 63 << BlockWrite(63)
                                                     << QString() << 63 << (file ? 63 : kWhole);
            QTest::addRow("%s during the read-back", command)
                << c << kFirstReadBack << readBack << BlockWrite(63) << all << kWhole;
        }
    }
    void killedWrite()
    {
        QFETCH(QString, command);
        QFETCH(int, dropped);
        QFETCH(QString, mark);
        QFETCH(QString, after);
        QFETCH(int, blocks);
        QFETCH(int, named);
        const QString save = Path(QStringLiteral("unit.img"));
        const QString backups = Path(QStringLiteral("backups"));
        const QString trace = Path(QStringLiteral("write.trace"));
        CSimProcess sim;
        // The dropped request holds the program for its read time-out, at
        // any pace of the line: time enough for the kill to land in it.
        QVERIFY(sim.Start({QStringLiteral("--save"), save, QStringLiteral("--drop-request"),
                           QString::number(dropped)}));
        const CParamDravo earlier = Image(save);
        CParamDravo wanted = earlier;
        wanted.SetLpfTimeConst(12.5f);
        wanted.SetDacAlarm(2.5f);
        // A file brings the template's bytes too, up to the last block.
        if (command == QLatin1String("write"))
            for (int i = 152; i < CParamDravo::Size; ++i)
                wanted.m_Data[i] ^= 0x24;
        WriteAll(Path(QStringLiteral("wanted.img")), Bytes(wanted));
        const QStringList what =
            command == QLatin1String("set")
                ? QStringList{QStringLiteral("LpfTimeConst=12.5"), QStringLiteral("DacAlarm=2.5")}
                : QStringList{QStringLiteral("--in"), Path(QStringLiteral("wanted.img"))};

        QProcess cli;
        cli.start(Cli(),
                  QStringList{QStringLiteral("--backup-dir"), backups, QStringLiteral("--trace"),
                              trace, command, QStringLiteral("--port"), sim.Port()} +
                      what);
        QVERIFY(cli.waitForStarted());
        QVERIFY2(WaitFor([&] { return TraceShows(trace, mark, after); }),
                 ReadAll(trace).right(400).constData());
        ::kill(pid_t(cli.processId()), SIGKILL);
        QVERIFY(cli.waitForFinished());
        QCOMPARE(cli.exitStatus(), QProcess::CrashExit);
        const QByteArray held = Mixed(earlier, wanted, blocks);
        QCOMPARE(ReadAll(save), held);

        // The converter as it was left, started again.
        sim.Stop();
        QVERIFY(sim.Start({QStringLiteral("--image"), save, QStringLiteral("--save"), save}));
        const QStringList store{QStringLiteral("--backup-dir"), backups};
        const QStringList port{QStringLiteral("--port"), sim.Port()};
        const CliRun read =
            RunCli(store + QStringList{QStringLiteral("--json"), QStringLiteral("read")} + port);
        QVERIFY2(read.status == 0, qPrintable(read.err));
        const QJsonObject w = Json(read).value(QStringLiteral("interruptedWrite")).toObject();
        QCOMPARE(held == Bytes(earlier), named == kNever);
        QCOMPARE(held == Bytes(wanted), named == kWhole);
        if (named == kNever || named == kWhole) {
            QVERIFY2(w.isEmpty(), read.out.constData());
            QVERIFY2(read.err.contains(named == kNever ? kNeverBegan : kFinished),
                     qPrintable(read.err));
            const CliRun resume = RunCli(store + QStringList{QStringLiteral("resume")} + port);
            QCOMPARE(resume.status, 1);
            QVERIFY2(resume.err.contains(kNothing), qPrintable(resume.err));
            QCOMPARE(ReadAll(save), held);
            return;
        }
        QVERIFY2(!w.isEmpty(), read.out.constData());
        QCOMPARE(w.value(QStringLiteral("blocksWritten")).toInt(), named);
        QCOMPARE(w.value(QStringLiteral("restorable")).toBool(), true);
        QVERIFY2(read.err.contains(QStringLiteral("dravo-cli resume --port ") + sim.Port()),
                 qPrintable(read.err));
        const CliRun history =
            RunCli(store + QStringList{QStringLiteral("--json"), QStringLiteral("history")});
        QCOMPARE(Intents(history), QStringList{QStringLiteral("writing/-1")});
        // Kept as it is now, for the way back.
        QVERIFY(CopyTree(backups, Path(QStringLiteral("backups-kept"))));
        QVERIFY(QFile::copy(save, Path(QStringLiteral("unit-kept.img"))));

        CliRun resume = RunCli(store + QStringList{QStringLiteral("resume")} + port);
        QVERIFY2(resume.status == 0, qPrintable(resume.err));
        QVERIFY2(resume.out.contains("Проверено чтением"), resume.out.constData());
        QCOMPARE(ReadAll(save), Bytes(wanted));
        resume = RunCli(store + QStringList{QStringLiteral("resume")} + port);
        QCOMPARE(resume.status, 1);
        QVERIFY2(resume.err.contains(kNothing), qPrintable(resume.err));

        // The way back, from the same moment.
        sim.Stop();
        QVERIFY(QFile::remove(save) && QFile::copy(Path(QStringLiteral("unit-kept.img")), save));
        QVERIFY(sim.Start({QStringLiteral("--image"), save, QStringLiteral("--save"), save}));
        const QStringList kept{QStringLiteral("--backup-dir"),
                               Path(QStringLiteral("backups-kept"))};
        const QStringList again{QStringLiteral("--port"), sim.Port()};
        resume = RunCli(kept + QStringList{QStringLiteral("resume"), QStringLiteral("--restore")} +
                        again);
        QVERIFY2(resume.status == 0, qPrintable(resume.err));
        QCOMPARE(ReadAll(save), Bytes(earlier));
        resume = RunCli(kept + QStringList{QStringLiteral("resume")} + again);
        QCOMPARE(resume.status, 1);
        QVERIFY2(resume.err.contains(kNothing), qPrintable(resume.err));
    }

    // The converter loses its power at block 40 (the simulator killed) and
    // comes back with what it held: the write failed after 40 blocks, and
    // the next read names it; the history tells it beside the copies.
    void converterLostItsPower()
    {
        const QString save = m_Dir.filePath(QStringLiteral("power.img"));
        const QString backups = m_Dir.filePath(QStringLiteral("power-backups"));
        const QString trace = m_Dir.filePath(QStringLiteral("power.trace"));
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--save"), save, QStringLiteral("--drop-request"),
                           QString::number(kFirstWrite + 40)}));
        const CParamDravo earlier = Image(save);
        CParamDravo wanted = earlier;
        wanted.SetLpfTimeConst(7.5f);
        for (int i = 152; i < CParamDravo::Size; ++i)
            wanted.m_Data[i] ^= 0x42;
        const QString file = m_Dir.filePath(QStringLiteral("power-wanted.img"));
        WriteAll(file, Bytes(wanted));
        QProcess cli;
        cli.start(Cli(), {QStringLiteral("--backup-dir"), backups, QStringLiteral("--trace"), trace,
                          QStringLiteral("write"), QStringLiteral("--port"), sim.Port(),
                          QStringLiteral("--in"), file});
        QVERIFY(cli.waitForStarted());
        QVERIFY(WaitFor([&] { return TraceShows(trace, BlockWrite(40)); }));
        sim.Kill();
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 1);
        QCOMPARE(ReadAll(save), Mixed(earlier, wanted, 40));

        QVERIFY(sim.Start({QStringLiteral("--image"), save, QStringLiteral("--save"), save}));
        const QStringList store{QStringLiteral("--backup-dir"), backups};
        const CliRun read =
            RunCli(store + QStringList{QStringLiteral("--json"), QStringLiteral("read"),
                                       QStringLiteral("--port"), sim.Port()});
        QVERIFY2(read.status == 0, qPrintable(read.err));
        QCOMPARE(Json(read)
                     .value(QStringLiteral("interruptedWrite"))
                     .toObject()
                     .value(QStringLiteral("blocksWritten"))
                     .toInt(),
                 40);
        QVERIFY2(read.err.contains(QStringLiteral("записано блоков 40 из 64")),
                 qPrintable(read.err));
        QCOMPARE(Intents(RunCli(store +
                                QStringList{QStringLiteral("--json"), QStringLiteral("history")})),
                 QStringList{QStringLiteral("failed/40")});
        const CliRun text = RunCli(store + QStringList{QStringLiteral("history")});
        QVERIFY2(text.out.contains("прервана") && text.out.contains("записано блоков 40 из 64"),
                 text.out.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliJournal)
#include "tst_cli_journal.moc"
