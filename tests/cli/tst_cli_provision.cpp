// dravo-cli provision against several simulated converters at once.

#include "ProvisionFixtures.h"

#include "support/PdfTools.h"
#include "support/PortHolder.h"

#include "link/HotplugWatcher.h"
#include "model/ParamDravo.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace ProvisionFixtures;

class TestCliProvision : public CProvisionTest
{
    Q_OBJECT

private slots:
    // One good unit, one that rejects a block, one whose permitted DAC modes
    // exclude GOLDEN's: each gets its own result, and the third is not touched.
    void threeUnitsOneRun()
    {
        // The serial numbers differ so that the three units get different fingerprints. Their
        // faults come at different stages: the second unit refuses block 20 during the write,
        // while the third permits modes only up to 3 and GOLDEN asks for 5, which is found before
        // anything is written.
        CSimProcess good, rejecting, narrow;
        QVERIFY(StartSim(good, QStringLiteral("good.img"),
                         {QStringLiteral("--serial"), QStringLiteral("11")}));
        QVERIFY(StartSim(rejecting, QStringLiteral("rej.img"),
                         {QStringLiteral("--serial"), QStringLiteral("12"),
                          QStringLiteral("--reject-block"), QStringLiteral("20")}));
        QVERIFY(StartSim(narrow, QStringLiteral("narrow.img"),
                         {QStringLiteral("--serial"), QStringLiteral("13"),
                          QStringLiteral("--mode-max"), QStringLiteral("3")}));
        const QString golden = MakeGolden(QStringLiteral("good.img"));
        QVERIFY(!golden.isEmpty());
        // Taken before the run, because the simulator saves to this same file and the original
        // bytes are gone afterwards.
        const CParamDravo goodBefore = Image(Path(QStringLiteral("good.img")));
        const QByteArray narrowBefore = ReadAll(Path(QStringLiteral("narrow.img")));
        const QString csv = Path(QStringLiteral("three.csv"));

        const QString backups = Path(QStringLiteral("backups"));
        const CliRun r =
            RunCli({QStringLiteral("--backup-dir"), backups, QStringLiteral("--ports"), good.Port(),
                    QStringLiteral("--ports"), rejecting.Port(), QStringLiteral("--ports"),
                    narrow.Port(), QStringLiteral("provision"), QStringLiteral("--in"), golden,
                    QStringLiteral("--report"), csv, QStringLiteral("--json")});
        // A rejected write makes the status 1 even though another unit only failed its check.
        // Status 3 is kept for runs where failed checks are the only trouble.
        QCOMPARE(r.status, 1);

        VerifyProvisioned(goodBefore, Image(Path(QStringLiteral("good.img"))), Image(golden));
        QCOMPARE(ReadAll(Path(QStringLiteral("narrow.img"))), narrowBefore);

        const QList<QStringList> rows = ReadCsv(csv);
        // One header and a row for each of the three units. The comparison ends the test on
        // another count, so the row indexes below are valid.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].join(u','), QStringLiteral("time_utc,port,adapter,device_version,"
                                                    "loader_version,unit,sensor,result,"
                                                    "message,seconds,record"));
        QCOMPARE(ResultsOf(rows, good.Port()), QStringList{QStringLiteral("ok")});
        QCOMPARE(ResultsOf(rows, rejecting.Port()), QStringList{QStringLiteral("rejected")});
        QCOMPARE(ResultsOf(rows, narrow.Port()), QStringList{QStringLiteral("check failed")});
        for (const QStringList& row : rows.mid(1)) {
            QCOMPARE(row[3], QStringLiteral("258"));
            QCOMPARE(row[5].size(), 12); // the unit's fingerprint
        }
        // The three units are three different fingerprints.
        QCOMPARE(QSet<QString>({rows[1][5], rows[2][5], rows[3][5]}).size(), 3);

        // The good unit's image was kept as read and as proved.
        for (const QStringList& row : rows) {
            // The backup folder is named after the fingerprint, which is known only from the
            // report, so the row of the good port is looked up first. The header is passed over
            // too, since its second column is no port.
            if (row[1] != good.Port())
                continue;
            const QDir unitDir(backups + QLatin1Char('/') + row[5]);
            const QStringList read = unitDir.entryList({QStringLiteral("*-read.img")});
            const QStringList written = unitDir.entryList({QStringLiteral("*-written.img")});
            QCOMPARE(read.size(), 1);
            QCOMPARE(written.size(), 1);
            // The two copies frame the write: the "written" one must equal what the unit holds
            // now, and the "read" one below must equal what it held before the run.
            QCOMPARE(ReadAll(unitDir.filePath(written[0])),
                     ReadAll(Path(QStringLiteral("good.img"))));
            const CParamDravo readCopy = Image(unitDir.filePath(read[0]));
            QCOMPARE(
                QByteArray(reinterpret_cast<const char*>(readCopy.data()), CParamDravo::Size),
                QByteArray(reinterpret_cast<const char*>(goodBefore.data()), CParamDravo::Size));
        }

        // The check's message names the check; the unit and the port are
        // the row's own, and each event line names them once.
        for (const QStringList& row : rows) {
            // With --json the progress lines and the summary are on stderr, since stdout carries
            // the JSON object. A line that names this unit's fingerprint must contain its port
            // once, so the port is not repeated inside the message.
            if (row[1] != narrow.Port())
                continue;
            QVERIFY2(row[8].contains(QStringLiteral("DacMode")) && !row[8].contains(row[5]),
                     qPrintable(row[8]));
            for (const QString& line : r.err.split(QLatin1Char('\n')))
                if (line.contains(row[5]))
                    QCOMPARE(line.count(narrow.Port()), 1);
        }
        // The summary names each unit that failed, with its port, unit and reason.
        const QString summary = r.err.mid(r.err.indexOf(QStringLiteral("Итого приборов: 3")));
        QVERIFY2(summary.contains(QStringLiteral("Приборы с ошибками:")), qPrintable(r.err));
        for (const QStringList& row : rows.mid(1)) {
            if (row[1] == good.Port()) {
                // The good unit may be counted in the summary but must not be listed among the
                // failures, where an entry starts with the port and a colon.
                QVERIFY2(!summary.contains(row[1] + QStringLiteral(":")), qPrintable(summary));
                continue;
            }
            const QString line =
                row[1] + QStringLiteral(": ") +
                (row[1] == narrow.Port() ? QStringLiteral("проверка не пройдена, не записан")
                                         : QString());
            // Of the message only the first 20 characters are demanded, so the test does not
            // depend on how the summary ends a long one.
            QVERIFY2(summary.contains(line) && summary.contains(row[5]) &&
                         summary.contains(row[8].left(20)),
                     qPrintable(summary));
        }

        // --json: one object with a record per unit, the same results.
        QJsonParseError error;
        // The parser reports an error when anything follows the object, so this also shows that
        // nothing else was printed on stdout.
        const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o.value(QStringLiteral("status")).toInt(), 1);
        const QJsonArray units = o.value(QStringLiteral("units")).toArray();
        QCOMPARE(units.size(), 3);
        for (const QJsonValue& u : units) {
            const QJsonObject unit = u.toObject();
            const QString port = unit.value(QStringLiteral("port")).toString();
            // value(0) gives an empty string when the report has no row for the port, so a missing
            // row fails the comparison and does not stop the program.
            QCOMPARE(unit.value(QStringLiteral("result")).toString(),
                     ResultsOf(rows, port).value(0));
        }
    }

    // --records: one record per proved unit, named in its report row and in
    // --json, its hash the hash of the copy kept of the write; none for a
    // unit whose check failed.
    void recordsOfProvedUnits()
    {
        // The text of the PDF is read with an external tool. Without it the test is skipped before
        // any simulator is started.
        if (const QString missing = PdfTools::Missing({QStringLiteral("pdftotext")});
            !missing.isEmpty())
            QSKIP(qPrintable(missing));
        CSimProcess good, narrow;
        QVERIFY(StartSim(good, QStringLiteral("rgood.img"),
                         {QStringLiteral("--serial"), QStringLiteral("51")}));
        QVERIFY(StartSim(narrow, QStringLiteral("rnarrow.img"),
                         {QStringLiteral("--serial"), QStringLiteral("52"),
                          QStringLiteral("--mode-max"), QStringLiteral("3")}));
        const QString golden = MakeGolden(QStringLiteral("rgood.img"));
        const QString csv = Path(QStringLiteral("records.csv"));
        // Neither of the two folder levels exists yet, and the last has a space in its name. The
        // tool has to create both and keep the space in the paths it reports.
        const QString records = Path(QStringLiteral("records/batch 1"));
        const QString backups = Path(QStringLiteral("rbackups"));
        const CliRun r =
            RunCli({QStringLiteral("--backup-dir"), backups, QStringLiteral("--ports"), good.Port(),
                    QStringLiteral("--ports"), narrow.Port(), QStringLiteral("provision"),
                    QStringLiteral("--in"), golden, QStringLiteral("--report"), csv,
                    QStringLiteral("--records"), records, QStringLiteral("--json")});
        QVERIFY2(r.status == 3, qPrintable(r.err)); // only a check failed

        const QStringList files = QDir(records).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString file = QDir(records).filePath(files[0]);
        // The good unit's fingerprint is picked up from the report here and used twice below, in
        // the expected file name and in the path of the backup folder.
        QString unit;
        for (const QStringList& row : ReadCsv(csv).mid(1)) {
            if (row[1] == good.Port()) {
                unit = row[5];
                QCOMPARE(row[10], file);
            } else {
                QCOMPARE(row[10], QString());
            }
        }
        // The name is the unit's fingerprint, a dash and a time down to milliseconds. It is
        // matched by its shape because the moment of writing cannot be known in advance.
        QVERIFY(QRegularExpression(QStringLiteral("^%1-\\d{8}T\\d{6}\\.\\d{3}Z\\.pdf$").arg(unit))
                    .match(files[0])
                    .hasMatch());
        const QJsonArray units =
            QJsonDocument::fromJson(r.out).object().value(QStringLiteral("units")).toArray();
        QCOMPARE(units.size(), 2);
        for (const QJsonValue& u : units) {
            const QJsonObject o = u.toObject();
            const bool proved = o.value(QStringLiteral("port")).toString() == good.Port();
            QCOMPARE(o.value(QStringLiteral("record")).toString(), proved ? file : QString());
            // toString() gives an empty string for null as well, so the line before cannot tell
            // the two apart. This one requires a real null for a unit that has no record.
            QCOMPARE(o.value(QStringLiteral("record")).isNull(), !proved);
        }

        const QDir unitDir(backups + QLatin1Char('/') + unit);
        const QStringList written = unitDir.entryList({QStringLiteral("*-written.img")});
        QCOMPARE(written.size(), 1);
        // The hash is SHA-256 over the copy stored after the write, in lower-case hex. Finding it
        // in the PDF ties the record to those exact bytes.
        const QString hash =
            QString::fromLatin1(QCryptographicHash::hash(ReadAll(unitDir.filePath(written[0])),
                                                         QCryptographicHash::Sha256)
                                    .toHex());
        const QString text = PdfTools::Text(file);
        for (const QString& e :
             {hash, QStringLiteral("Порт: ") + good.Port(),
              QStringLiteral("Значения подтверждены в приборе: после записи образ прочитан из "
                             "прибора и совпал с записанным байт в байт.")})
            QVERIFY2(text.contains(e),
                     qPrintable(QStringLiteral("\"%1\" not in: %2").arg(e, text)));
    }

    // 0 all proved; 3 only checks failed; 1 none found; 2 usage. A second run
    // appends to the report without a second header.
    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("simArgs"); // one simulator per entry, "" for none
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("status");
        QTest::newRow("all proved") << QStringList{QString(), QString()} << QStringList{} << 0;
        QTest::newRow("only checks failed")
            << QStringList{QString(), QStringLiteral("--mode-min 0 --mode-max 3")} << QStringList{}
            << 3;
        QTest::newRow("none found") << QStringList{} << QStringList{} << 1;
        QTest::newRow("no verify")
            << QStringList{QString()} << QStringList{QStringLiteral("--no-verify")} << 0;
        QTest::newRow("unknown option")
            << QStringList{QString()} << QStringList{QStringLiteral("--bogus")} << 2;
        QTest::newRow("report cannot be written")
            << QStringList{QString()}
            << QStringList{QStringLiteral("--report"), QStringLiteral("/nonexistent/dir/r.csv")}
            << 2;
        // /dev/null is not a directory, so no folder can be created below it, whatever rights the
        // user has.
        QTest::newRow("records folder cannot be made")
            << QStringList{QString()}
            << QStringList{QStringLiteral("--records"), QStringLiteral("/dev/null/records")} << 2;
    }
    void exitStatus()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QStringList, extra);
        QFETCH(int, status);
        // The simulators are held by pointer, so a running one stays at its address when the
        // vector grows.
        std::vector<std::unique_ptr<CSimProcess>> sims;
        QStringList args;
        // This simulator only supplies an image to make GOLDEN from. It is stopped before the run,
        // and its port is not passed to the tool.
        CSimProcess seed;
        QVERIFY(StartSim(seed, QStringLiteral("seed.img")));
        const QString golden = MakeGolden(QStringLiteral("seed.img"));
        seed.Stop();
        QStringList saves;
        for (int i = 0; i < simArgs.size(); ++i) {
            sims.push_back(std::make_unique<CSimProcess>());
            const QString save = QStringLiteral("s%1.img").arg(i);
            QStringList a{QStringLiteral("--serial"), QString::number(20 + i)};
            if (!simArgs[i].isEmpty())
                a += simArgs[i].split(u' ');
            QVERIFY(StartSim(*sims.back(), save, a));
            args << QStringLiteral("--ports") << sims.back()->Port();
            saves << save;
        }
        // With no simulator the tool is still given a port path, one that does not exist, so the
        // search has a definite place to look and finds nothing there.
        if (sims.empty())
            args << QStringLiteral("--ports") << Path(QStringLiteral("no-such-port"));
        QList<QByteArray> before;
        for (const QString& s : saves)
            before << ReadAll(Path(s));
        const QString csv = Path(QStringLiteral("status.csv"));
        // The directory outlives a single row of the table, so a report left by the row before
        // would be added to the count below.
        QFile::remove(csv);
        args << QStringLiteral("provision") << QStringLiteral("--in") << golden;
        if (!extra.contains(QStringLiteral("--report")))
            args << QStringLiteral("--report") << csv;
        const CliRun r = RunCli(args + extra);
        QVERIFY2(r.status == status, qPrintable(r.err));
        // Status 2 has to be decided before the first write. The units are connected and could
        // have been provisioned, so their unchanged images show that the run stopped in time.
        if (status == 2) {
            // Nothing was touched.
            for (int i = 0; i < saves.size(); ++i)
                QCOMPARE(ReadAll(Path(saves[i])), before[i]);
            return;
        }
        // When no unit was found the report has no rows, not even a header. Otherwise it has the
        // header and a row per unit: two simulators give 3.
        QCOMPARE(ReadCsv(csv).size(), sims.empty() ? 0 : int(sims.size()) + 1);
        if (sims.empty())
            return;
        // Once more into the same report: rows appended, one header.
        const CliRun again = RunCli(args + extra);
        // The units now hold GOLDEN already, and the result must not change for that. Two units
        // make 2 * 2 + 1 = 5 rows after the second run.
        QCOMPARE(again.status, status);
        const QList<QStringList> rows = ReadCsv(csv);
        QCOMPARE(rows.size(), 2 * int(sims.size()) + 1);
        for (const QStringList& row : rows.mid(1))
            QVERIFY(row[0] != QStringLiteral("time_utc"));
    }

    // --watch: a unit plugged in after the start is done once, is left alone
    // by later searches while it stays, and is done again once it has been
    // unplugged and plugged back on the same path.
    void watchTakesEachArrivalOnce()
    {
        CSimProcess seed;
        QVERIFY(StartSim(seed, QStringLiteral("wseed.img")));
        const QString golden = MakeGolden(QStringLiteral("wseed.img"));
        seed.Stop();
        const QString csv = Path(QStringLiteral("watch.csv"));
        // The simulators appear under links of these names, which the pattern *.tty matches. A
        // fixed name is needed because a pseudo-terminal's own number may be different after a
        // restart.
        const QString linkA = Path(QStringLiteral("a.tty"));
        const QString linkB = Path(QStringLiteral("b.tty"));

        // The tool is started as a separate process and left running, since units have to come and
        // go while it watches.
        QProcess cli;
        cli.setProcessChannelMode(QProcess::SeparateChannels);
        cli.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                  {QStringLiteral("--ports"), Path(QStringLiteral("*.tty")),
                   QStringLiteral("provision"), QStringLiteral("--in"), golden,
                   QStringLiteral("--report"), csv, QStringLiteral("--watch")});
        QVERIFY(cli.waitForStarted());
        // Output from the tool shows that it is up before the first unit is connected, so that A
        // counts as an arrival. The wait also ends when the process closes, so an early exit does
        // not use up the full time.
        QVERIFY(WaitFor([&] { return cli.bytesAvailable() > 0 || !cli.isOpen(); }, 10000));

        const auto rowsOf = [&](const QString& port) {
            return ResultsOf(ReadCsv(csv), port).size();
        };
        CSimProcess a;
        QVERIFY(StartSim(
            a, QStringLiteral("a.img"),
            {QStringLiteral("--serial"), QStringLiteral("31"), QStringLiteral("--link"), linkA}));
        // VerifyProvisioned takes only the device-owned bytes from this image. Provisioning leaves
        // them alone, so it does not matter whether the tool has already begun to write.
        const CParamDravo aBefore = Image(Path(QStringLiteral("a.img")));
        QVERIFY(WaitFor([&] { return rowsOf(linkA) == 1; }));
        VerifyProvisioned(aBefore, Image(Path(QStringLiteral("a.img"))), Image(golden));
        // The row count shows that A was not reported again, and the file's time shows that it was
        // not written again either. Both are compared after B has been done.
        const QDateTime aWritten = QFileInfo(Path(QStringLiteral("a.img"))).lastModified();

        // Another arrival makes a search; A stays connected and is not written.
        CSimProcess b;
        QVERIFY(StartSim(
            b, QStringLiteral("b.img"),
            {QStringLiteral("--serial"), QStringLiteral("32"), QStringLiteral("--link"), linkB}));
        QVERIFY(WaitFor([&] { return rowsOf(linkB) == 1; }));
        QTest::qWait(2500); // a poll of the watcher too
        QCOMPARE(rowsOf(linkA), 1);
        QCOMPARE(QFileInfo(Path(QStringLiteral("a.img"))).lastModified(), aWritten);

        // Unplugged and plugged back on the same path: done again. The watcher
        // must see the port gone first: a new pseudo-terminal may get the old
        // one's number, and a real plug-in takes longer than a poll anyway.
        a.Stop();
        QTest::qWait(CHotplugWatcher::kPollMs + 1000);
        QVERIFY(StartSim(
            a, QStringLiteral("a.img"),
            {QStringLiteral("--serial"), QStringLiteral("31"), QStringLiteral("--link"), linkA}));
        QVERIFY(WaitFor([&] { return rowsOf(linkA) == 2; }));
        // The image from the first connection still serves for comparison, because the simulator
        // is started again with the same serial number and the same save file.
        VerifyProvisioned(aBefore, Image(Path(QStringLiteral("a.img"))), Image(golden));

        // Ctrl-C: the summary and the status of the run.
        ::kill(pid_t(cli.processId()), SIGINT);
        QVERIFY(cli.waitForFinished(15000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 0);
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        // The total counts provisionings and not devices: A twice and B once give 3, and with the
        // header the report has 4 rows.
        QVERIFY2(out.contains(QStringLiteral("Итого приборов: 3")), qPrintable(out));
        QCOMPARE(ReadCsv(csv).size(), 4);
    }

    // Ctrl-C while every unit is still being read: none of them gets a
    // block, each says it was interrupted, and the run fails.
    void interruptDuringTheReadsWritesNothing()
    {
        CSimProcess seed;
        QVERIFY(StartSim(seed, QStringLiteral("iseed.img")));
        const QString golden = MakeGolden(QStringLiteral("iseed.img"));
        seed.Stop();
        std::vector<std::unique_ptr<CSimProcess>> sims;
        QStringList args{QStringLiteral("--no-backup")};
        QList<QByteArray> before;
        // The simulators run with --baud-timing, and the reads must last long enough for the trace
        // to show all three under way before the interrupt is sent.
        for (int i = 0; i < 3; ++i) {
            sims.push_back(std::make_unique<CSimProcess>());
            QVERIFY(StartSim(*sims.back(), QStringLiteral("i%1.img").arg(i),
                             {QStringLiteral("--serial"), QString::number(60 + i),
                              QStringLiteral("--baud-timing")}));
            args << QStringLiteral("--ports") << sims.back()->Port();
            before << ReadAll(Path(QStringLiteral("i%1.img").arg(i)));
        }
        const QString trace = Path(QStringLiteral("interrupt.trace"));
        const QString csv = Path(QStringLiteral("interrupt.csv"));
        QProcess cli;
        cli.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                  args + QStringList{QStringLiteral("--trace"), trace, QStringLiteral("provision"),
                                     QStringLiteral("--in"), golden, QStringLiteral("--report"),
                                     csv});
        QVERIFY(cli.waitForStarted());
        // Every unit is in the middle of its read.
        QVERIFY(WaitFor([&] {
            // The trace file is read again at each poll while the tool is still writing it. One
            // line must hold both the port and the text for reading a block, and the wait goes on
            // until such a line exists for each simulator.
            const QList<QByteArray> lines = ReadAll(trace).split('\n');
            for (const auto& sim : sims) {
                bool reading = false;
                for (const QByteArray& l : lines)
                    reading = reading || (l.contains(sim->Port().toUtf8()) &&
                                          l.contains("чтение блока 5"));
                if (!reading)
                    return false;
            }
            return true;
        }));
        ::kill(pid_t(cli.processId()), SIGINT);
        // The tool must end by itself: NormalExit below means that it handled the signal, closed
        // its report and chose its own status, and was not simply killed by it.
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 1);
        // The trace covers all ports, so a single line about writing a block, for whichever unit,
        // fails the test. The images are then compared as well, which does not depend on what the
        // trace says.
        QVERIFY(!ReadAll(trace).contains("запись блока"));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(ReadAll(Path(QStringLiteral("i%1.img").arg(i))), before[i]);
            // Interrupted units still get a row, exactly one each, so the report tells that they
            // were found but not done.
            QCOMPARE(ResultsOf(ReadCsv(csv), sims[i]->Port()),
                     QStringList{QStringLiteral("interrupted")});
        }
    }

    // --watch looks again without a device event: a busy port once it is
    // free, and whatever waited when a unit ends. A unit listed under two
    // names (a by-id link beside the node) is one unit, done once.
    void watchLooksAgain_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::newRow("busy, then freed") << true;
        QTest::newRow("one unit under two names") << false;
    }
    void watchLooksAgain()
    {
        QFETCH(bool, busy);
        CSimProcess seed;
        QVERIFY(StartSim(seed, QStringLiteral("lseed.img")));
        const QString golden = MakeGolden(QStringLiteral("lseed.img"));
        seed.Stop();
        // The ports get a directory of their own for each row of the table, so *.tty matches only
        // what this row creates and not links left in the shared directory by another test.
        QTemporaryDir ports;
        const QString link = ports.filePath(QStringLiteral("a.tty"));
        const QString alias = ports.filePath(QStringLiteral("by-id.tty"));
        CSimProcess a;
        QVERIFY(StartSim(a, QStringLiteral("la.img"),
                         {QStringLiteral("--serial"), QStringLiteral("71"), QStringLiteral("--link"),
                          link}));
        const CParamDravo aBefore = Image(Path(QStringLiteral("la.img")));
        CPortHolder holder;
        if (busy)
            QVERIFY(holder.Hold(link, false));
        else
            QVERIFY(QFile::link(QFileInfo(link).symLinkTarget(), alias));

        const QString csv = Path(QStringLiteral("looks.csv"));
        QFile::remove(csv);
        QProcess cli;
        cli.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                  {QStringLiteral("--no-backup"), QStringLiteral("--ports"),
                   ports.filePath(QStringLiteral("*.tty")), QStringLiteral("provision"),
                   QStringLiteral("--in"), golden, QStringLiteral("--report"), csv,
                   QStringLiteral("--watch")});
        QVERIFY(cli.waitForStarted());
        // Counts the rows without the header. A report that does not exist yet has no rows, and
        // qMax turns the resulting -1 into 0.
        const auto rows = [&] { return qMax(0, int(ReadCsv(csv).size()) - 1); };
        if (busy) {
            // Output is collected across polls, because a read takes what has arrived so far and
            // could cut the word in two.
            QByteArray said;
            QVERIFY(WaitFor([&] {
                said += cli.readAllStandardOutput();
                return said.contains("занят");
            }));
            QCOMPARE(rows(), 0);
            holder.Release();
            // Releasing a port causes no device event, so the tool can only find out by looking
            // again. The limit allows three polls of the watcher and ten seconds for the work
            // itself.
            QVERIFY(WaitFor([&] { return rows() == 1; }, 3 * CHotplugWatcher::kPollMs + 10000));
        } else {
            QVERIFY(WaitFor([&] { return rows() == 1; }));
            // A device event and a poll later, still the one unit.
            WriteAll(ports.filePath(QStringLiteral("zz.tty")), QByteArray("not a port"));
            QTest::qWait(CHotplugWatcher::kPollMs + 1500);
            QCOMPARE(rows(), 1);
        }
        VerifyProvisioned(aBefore, Image(Path(QStringLiteral("la.img"))), Image(golden));
        ::kill(pid_t(cli.processId()), SIGINT);
        QVERIFY(cli.waitForFinished(15000));
        // The status comes from the unit that was proved. A port that was busy for a while, or a
        // file that is no port, does not turn the run into a failure.
        QCOMPARE(cli.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCliProvision)
#include "tst_cli_provision.moc"
