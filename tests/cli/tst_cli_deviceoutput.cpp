// dravo-cli against simulated converters on pseudo-terminals: what it
// says of a change, its live line, bad input, and the copies it keeps.

#include "CliDeviceFixture.h"
#include "support/CliProcess.h"
#include "support/ImageBytes.h"

#include "model/ParamDravo.h"
#include "store/BackupStore.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

class TestCliDeviceOutput : public CCliDeviceFixture
{
    Q_OBJECT

private slots:
    // set takes its names in any case and says what it changed, old -> new,
    // as diff lists it; --json has the same as "changes". A pipe gets no
    // live line.
    void changesAreListed()
    {
        CSimProcess sim;
        QVERIFY(StartSim(sim, "ch.img"));
        CliRun r = RunCli({QStringLiteral("set"), QStringLiteral("--port"), sim.Port(),
                           QStringLiteral("rangelow=10"), QStringLiteral("DACMODE=6"),
                           QStringLiteral("coldJunction=0"), QStringLiteral("DacAlarm=22")});
        QCOMPARE(r.status, 0);
        QCOMPARE(
            QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QStringList({QStringLiteral("RangeLow:       -200 °C -> 10 °C"),
                         QStringLiteral("DacMode:        5 (Ток 4 - 20 мА) -> 6 (Ток 0 - 20 мА)"),
                         QStringLiteral("ColdJunction:   1 (Учитывать) -> 0 (Не учитывать)"),
                         QStringLiteral("Новые настройки записаны в прибор. Проверено чтением.")}));
        QVERIFY2(!r.err.contains(QLatin1Char('\x1b')), qPrintable(r.err));
        QCOMPARE(Image(Path("ch.img")).RangeLow(), 10.0f);

        r = RunCli({QStringLiteral("--json"), QStringLiteral("set"), QStringLiteral("--port"),
                    sim.Port(), QStringLiteral("DacMode=5")});
        QCOMPARE(r.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value(QStringLiteral("DacModeName")).toString(),
                 QStringLiteral("Ток 4 - 20 мА"));
        const QJsonArray changes = o.value(QStringLiteral("changes")).toArray();
        QCOMPARE(changes.size(), 1);
        const QJsonObject change = changes[0].toObject();
        QCOMPARE(change.value(QStringLiteral("field")).toString(), QStringLiteral("DacMode"));
        QCOMPARE(change.value(QStringLiteral("a")).toInt(), 6);
        QCOMPARE(change.value(QStringLiteral("b")).toInt(), 5);
        QCOMPARE(change.value(QStringLiteral("nameB")).toString(), QStringLiteral("Ток 4 - 20 мА"));

        // The same values again: nothing to list, and it says so.
        r = RunCli({QStringLiteral("set"), QStringLiteral("--port"), sim.Port(),
                    QStringLiteral("DacMode=5")});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith("Значения полей не изменились."), r.out.constData());
    }

    // On a terminal, read shows its live line on standard error (the port,
    // a bar, the operation) and erases it before the command ends; standard
    // output gets the listing alone.
    void liveLineOnATerminal()
    {
        CSimProcess sim;
        QVERIFY(StartSim(sim, "live.img"));
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const QByteArray slave = ::ptsname(master);
        QProcess p;
        p.setChildProcessModifier([slave] {
            const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY);
            if (fd >= 0)
                ::dup2(fd, STDERR_FILENO);
        });
        p.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                {QStringLiteral("--no-backup"), QStringLiteral("read"), QStringLiteral("--port"),
                 sim.Port()});
        QByteArray screen;
        // Read as it comes: a full terminal buffer would stop the program.
        const auto drain = [&] {
            pollfd pfd{master, POLLIN, 0};
            char buffer[4096];
            while (::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN)) {
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                screen.append(buffer, n);
            }
        };
        QDeadlineTimer deadline(30000);
        while (!p.waitForFinished(50) && !deadline.hasExpired())
            drain();
        drain();
        ::close(master);
        QCOMPARE(p.exitCode(), 0);
        const QByteArray port = sim.Port().toUtf8();
        QVERIFY2(screen.contains(port) && screen.contains("%"), screen.constData());
        QVERIFY2(screen.lastIndexOf("\x1b[J") > screen.lastIndexOf(port), screen.constData());
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY(out.contains("DacMode:"));
        QVERIFY(!out.contains('\x1b'));
    }

    void badInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        const QString port = QStringLiteral("@PORT@");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("read"), QStringLiteral("--port"), port,
                           QStringLiteral("--bogus")}
            << 2;
        QTest::newRow("missing port value")
            << QStringList{QStringLiteral("read"), QStringLiteral("--port")} << 2;
        QTest::newRow("no port") << QStringList{QStringLiteral("read")} << 2;
        QTest::newRow("12abc") << QStringList{QStringLiteral("set"), QStringLiteral("--port"), port,
                                              QStringLiteral("DacAlarm=12abc")}
                               << 2;
        QTest::newRow("nan") << QStringList{QStringLiteral("set"), QStringLiteral("--port"), port,
                                            QStringLiteral("RangeLow=nan")}
                             << 2;
        QTest::newRow("3-5") << QStringList{QStringLiteral("set"), QStringLiteral("--port"), port,
                                            QStringLiteral("LpfTimeConst=3-5")}
                             << 2;
        QTest::newRow("two separators")
            << QStringList{QStringLiteral("set"), QStringLiteral("--port"), port,
                           QStringLiteral("LpfTimeConst=1,5.3")}
            << 2;
        QTest::newRow("unknown field")
            << QStringList{QStringLiteral("set"), QStringLiteral("--port"), port,
                           QStringLiteral("Foo=1")}
            << 2;
        QTest::newRow("ColdJunction 2")
            << QStringList{QStringLiteral("set"), QStringLiteral("--port"), port,
                           QStringLiteral("ColdJunction=2")}
            << 2;
        QTest::newRow("index 36") << QStringList{QStringLiteral("sensor"), QStringLiteral("--port"),
                                                 port, QStringLiteral("36")}
                                  << 2;
        QTest::newRow("index -1") << QStringList{QStringLiteral("sensor"), QStringLiteral("--port"),
                                                 port, QStringLiteral("-1")}
                                  << 2;
        QTest::newRow("missing file")
            << QStringList{QStringLiteral("write"), QStringLiteral("--port"), port,
                           QStringLiteral("--in"), QStringLiteral("/nonexistent.img")}
            << 2;
        QTest::newRow("port cannot be opened")
            << QStringList{QStringLiteral("read"), QStringLiteral("--port"),
                           QStringLiteral("/dev/nonexistent-tty")}
            << 1;
    }
    void badInput()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        CSimProcess sim;
        QVERIFY(StartSim(sim, "b.img", {QStringLiteral("--log")}));
        const QByteArray before = ReadAll(Path("b.img"));
        args.replaceInStrings(QStringLiteral("@PORT@"), sim.Port());
        const CliRun r = RunCli(args);
        QCOMPARE(r.status, status);
        QVERIFY(!r.err.trimmed().isEmpty());
        QCOMPARE(r.err.trimmed().count(QLatin1Char('\n')), 0); // one clear line
        QCOMPARE(ReadAll(Path("b.img")), before);
    }

    void shortImageFile()
    {
        QFile f(Path("short.img"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300, '\0'));
        f.close();
        const CliRun r =
            RunCli({QStringLiteral("write"), QStringLiteral("--port"), QStringLiteral("/dev/null"),
                    QStringLiteral("--in"), f.fileName()});
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains(QStringLiteral("300")));
    }

    void unknownSensorIsRefused()
    {
        CSimProcess sim;
        QVERIFY(StartSim(sim, "u.img"));
        QByteArray img = ReadAll(Path("u.img"));
        img[95] = 2;
        img[96] = 5;
        QFile f(Path("unknown.img"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(img);
        f.close();
        const QByteArray before = ReadAll(Path("u.img"));
        const CliRun r = RunCli({QStringLiteral("write"), QStringLiteral("--port"), sim.Port(),
                                 QStringLiteral("--in"), f.fileName()});
        QCOMPARE(r.status, 3);
        QCOMPARE(ReadAll(Path("u.img")), before);
    }

    // Every image read and every image proved leaves a copy, unless told not
    // to; a read of the bytes the newest copy holds only notes its time.
    void copiesOfImages_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("kept");
        QTest::newRow("--backup-dir") << QStringList{} << true;
        QTest::newRow("--no-backup") << QStringList{QStringLiteral("--no-backup")} << false;
    }
    void copiesOfImages()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, kept);
        CSimProcess sim;
        QVERIFY(StartSim(sim, "k.img"));
        const QString dir = Path(kept ? "copies" : "no-copies");
        const QStringList common = QStringList{QStringLiteral("--backup-dir"), dir} + options;
        const QStringList read{QStringLiteral("read"), QStringLiteral("--port"), sim.Port()};
        CliRun r = RunCli(common + read);
        QCOMPARE(r.status, 0);
        const CParamDravo first = Image(Path("k.img"));
        const CBackupStore store(dir);
        const QString unit = UnitFingerprint(first);
        if (kept) {
            QCOMPARE(store.List(unit).size(), 1);
            QVERIFY(!store.List(unit)[0].seenLast.isValid());
            QCOMPARE(RunCli(common + read).status, 0);
            QCOMPARE(store.List(unit).size(), 1);
            QVERIFY(store.List(unit)[0].seenLast > store.List(unit)[0].time);
        }
        r = RunCli(common + QStringList{QStringLiteral("set"), QStringLiteral("--port"), sim.Port(),
                                        QStringLiteral("LpfTimeConst=7.25")});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        if (!kept) {
            QVERIFY(!QFile::exists(dir));
            return;
        }
        // set's own read found the same bytes: the read and the proved write.
        QList<CBackupStore::Entry> copies = store.List(unit);
        QCOMPARE(copies.size(), 2);
        QCOMPARE(copies[0].origin, CBackupStore::Origin::Read);
        QCOMPARE(copies[1].origin, CBackupStore::Origin::Written);
        QCOMPARE(ReadAll(copies[0].path),
                 QByteArray(reinterpret_cast<const char*>(first.data()), CParamDravo::Size));
        QCOMPARE(ReadAll(copies[1].path), ReadAll(Path("k.img")));
        QCOMPARE(Image(copies[1].path).LpfTimeConst(), 7.25f);
        QVERIFY(!copies[1].seenLast.isValid());

        // Read again: the written copy's time moves, no read copy is added.
        QCOMPARE(RunCli(common + read).status, 0);
        copies = store.List(unit);
        QCOMPARE(copies.size(), 2);
        QVERIFY(copies[1].seenLast > copies[1].time);
        r = RunCli(common + QStringList{QStringLiteral("--json"), QStringLiteral("history")});
        QCOMPARE(r.status, 0);
        const QJsonArray listed =
            QJsonDocument::fromJson(r.out).object().value(QStringLiteral("copies")).toArray();
        QCOMPARE(listed.size(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(QDateTime::fromString(
                         listed[i].toObject().value(QStringLiteral("seenLast")).toString(),
                         Qt::ISODateWithMs),
                     copies[i].seenLast);
        r = RunCli(common + QStringList{QStringLiteral("history")});
        QCOMPARE(QString::fromUtf8(r.out).count(QStringLiteral("снова прочитана ")), 2);

        // A copy goes back as it is.
        r = RunCli(common + QStringList{QStringLiteral("write"), QStringLiteral("--port"),
                                        sim.Port(), QStringLiteral("--in"), copies[0].path});
        QCOMPARE(r.status, 0);
        QCOMPARE(ReadAll(Path("k.img")), ReadAll(copies[0].path));
    }

    void copyThatCannotBeKeptOnlyWarns()
    {
        CSimProcess sim;
        QVERIFY(StartSim(sim, "w.img"));
        QFile blocker(Path("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const CliRun r =
            RunCli({QStringLiteral("--backup-dir"), Path("blocker"), QStringLiteral("set"),
                    QStringLiteral("--port"), sim.Port(), QStringLiteral("LpfTimeConst=6.5")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err.count(QStringLiteral("Копия образа не сохранена")), 2);
        QCOMPARE(Image(Path("w.img")).LpfTimeConst(), 6.5f);
    }

    // "U" for a block the converter did not keep: the proof catches it.
    void blockAcknowledgedButNotStored()
    {
        CSimProcess sim;
        QVERIFY(StartSim(sim, "u.img", {QStringLiteral("--unstored-block"), QStringLiteral("18")}));
        const QByteArray before = ReadAll(Path("u.img"));
        const CliRun r =
            RunCli({QStringLiteral("--no-backup"), QStringLiteral("--json"), QStringLiteral("set"),
                    QStringLiteral("--port"), sim.Port(), QStringLiteral("LpfTimeConst=7.25")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Прибор содержит не те значения")),
                 qPrintable(r.err));
        QCOMPARE(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("verified")),
                 QJsonValue(false));
        QCOMPARE(ReadAll(Path("u.img")), before);
    }
};

QTEST_GUILESS_MAIN(TestCliDeviceOutput)
#include "tst_cli_deviceoutput.moc"
