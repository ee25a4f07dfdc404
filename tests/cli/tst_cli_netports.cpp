// dravo-cli on converters behind ser2net: --port and --ports with URLs, the
// port states in ports and search (text and --json), diff, write with its
// read-back, provision over network and local units at once, --watch's rule
// for network units, and a server that goes away in the middle of a read.

#include "support/CliProcess.h"
#include "support/ImageBytes.h"
#include "support/Ser2NetProcess.h"

#include "model/ParamDravo.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

using Mode = CSer2NetProcess::Mode;

// Waits, letting the test's own event loop run, until `done` or the deadline.
template <typename F> bool WaitFor(F done, int ms = 30000)
{
    // The condition is tested before the deadline, so one that already holds succeeds at once, and
    // one that comes true during the last pause still counts. False means that it did not hold
    // when the time was up.
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

// The non-empty lines of a CSV report after its header, as fields (no field
// of these tests holds a comma or a quote).
QList<QStringList> Rows(const QString& path)
{
    // Counting starts at 1 to skip the header, and the empty piece after the final newline is
    // dropped. A report that is empty or has only its header gives no rows, so the list can be
    // polled while the program is still working.
    QList<QStringList> rows;
    const QList<QByteArray> lines = ReadAll(path).split('\n');
    for (int i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            rows << QString::fromUtf8(lines[i]).split(u',');
    return rows;
}

// A port that is not listed gives an empty object, whose fields read as empty strings. The
// caller's comparison then fails without a separate check for a missing entry.
QJsonObject ProbeOf(const QJsonArray& ports, const QString& port)
{
    for (const QJsonValue& v : ports)
        if (v.toObject().value(QStringLiteral("port")).toString() == port)
            return v.toObject();
    return QJsonObject();
}

} // namespace

// Each test starts its own simulators and servers, points dravo-cli at a server's URL and then
// reads the file in which the simulator saves its image, so it sees what reached the converter and
// not only what the program reports. The folder is shared, so tests keep to image names of their
// own; golden.img alone is made anew by each test that needs it.
class TestCliNetPorts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }

    // A simulator keeping its image in `image`, behind a ser2net of `mode`.
    bool Serve(CSimProcess& sim, CSer2NetProcess& server, Mode mode, const QString& image,
               QStringList args = {})
    {
        // args is a copy to which the image file is added, so callers pass only the options
        // special to their converter.
        args << QStringLiteral("--save") << Path(image);
        // The simulator has to be up first, because the server is started on the port it provides.
        if (!sim.Start(args))
            return false;
        QString error;
        if (!server.Start(sim.Port(), mode, &error)) {
            // The caller sees only false, so the server's own reason is logged here.
            qWarning("%s", qPrintable(error));
            return false;
        }
        return true;
    }

    // GOLDEN: a converter's image with settings of its own.
    QString MakeGolden(const QString& fromImage)
    {
        // Starts from the image of a running simulator, so that one must have been started with
        // its file first. The two settings are then changed, without which a converter that was
        // never written could pass for a provisioned one.
        CParamDravo golden = Image(Path(fromImage));
        golden.SetLpfTimeConst(7.5f);
        golden.SetRangeHigh(900.0f);
        const QString path = Path(QStringLiteral("golden.img"));
        WriteAll(path, Bytes(golden));
        return path;
    }

    // The unit holds GOLDEN with its own device-owned bytes.
    static bool Provisioned(const CParamDravo& before, const CParamDravo& after,
                            const CParamDravo& golden)
    {
        // Each byte has one permitted source: the unit's earlier image where the byte belongs to
        // the device, GOLDEN everywhere else. A unit that received GOLDEN whole fails if its own
        // bytes differ from those in GOLDEN. `before` must be read ahead of the run, since the
        // simulator saves over the same file.
        for (int i = 0; i < CParamDravo::Size; ++i)
            if (after.m_Data[i] != (IsDeviceOwned(i) ? before.m_Data[i] : golden.m_Data[i]))
                return false;
        return true;
    }

private slots:
    void init()
    {
        // init runs before every test and every row, so without ser2net each of them is reported
        // as skipped, with the reason, and not as failed.
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
    }

    // The issue's own check: read --port rfc2217://... prints the image's fields.
    void readPrintsFields_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("rfc2217") << Mode::Rfc2217;
        QTest::newRow("socket") << Mode::Raw;
    }
    void readPrintsFields()
    {
        QFETCH(Mode, mode);
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(Serve(sim, server, mode, QStringLiteral("read.img")));
        const QString out = Path(QStringLiteral("read-out.img"));
        const CliRun r =
            RunCli({QStringLiteral("--no-backup"), QStringLiteral("read"), QStringLiteral("--port"),
                    server.Url(), QStringLiteral("--out"), out});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString text = QString::fromUtf8(r.out);
        // The two versions are checked with their values, which the simulator reports when no
        // option sets them. For the other fields only the label is looked for.
        for (const char* field : {"DeviceVersion:  258", "LoaderVersion:  5",
                                  "Sensor:", "RangeLow:", "RangeHigh:", "LpfTimeConst:"})
            QVERIFY2(text.contains(QLatin1String(field)), qPrintable(text));
        // The file written by read must equal the simulator's own image byte for byte, so nothing
        // was changed or lost on the way through the server.
        QCOMPARE(ReadAll(out), ReadAll(Path(QStringLiteral("read.img"))));
    }

    // write --in with its read-back, and diff port:URL against the file.
    void writeAndDiff()
    {
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(Serve(sim, server, Mode::Raw, QStringLiteral("write.img")));
        // Taken from the converter's current image, so the range is the only setting in which the
        // new file differs.
        CParamDravo image = Image(Path(QStringLiteral("write.img")));
        image.SetRangeHigh(750.0f);
        const QString in = Path(QStringLiteral("write-in.img"));
        WriteAll(in, Bytes(image));
        const CliRun w =
            RunCli({QStringLiteral("--no-backup"), QStringLiteral("write"),
                    QStringLiteral("--port"), server.Url(), QStringLiteral("--in"), in});
        QVERIFY2(w.status == 0, qPrintable(w.err));
        // Looks at the simulator's file, which shows that the value arrived independently of the
        // program's own read-back.
        QCOMPARE(Image(Path(QStringLiteral("write.img"))).RangeHigh(), 750.0f);
        // The prefix port: marks the operand as a converter and not a file; what follows may be a
        // URL with colons of its own. Status 0 means no difference, where 1 would mean that the
        // images differ.
        const CliRun d = RunCli({QStringLiteral("--no-backup"), QStringLiteral("diff"),
                                 QStringLiteral("port:") + server.Url(), in});
        // diff lists differences on stdout and not on stderr, so both go into the failure message.
        QVERIFY2(d.status == 0, qPrintable(d.err + QString::fromUtf8(d.out)));
    }

    // search over local and network ports; each ends in its own state, in
    // the text and in --json.
    void searchMixesKinds()
    {
        // Each converter gets a device version of its own, 321 to 323, so an answer listed under
        // the wrong port would be noticed.
        CSimProcess rfc, raw, local;
        CSer2NetProcess rfcServer, rawServer;
        QVERIFY(Serve(rfc, rfcServer, Mode::Rfc2217, QStringLiteral("s1.img"),
                      {QStringLiteral("--device-version"), QStringLiteral("321")}));
        QVERIFY(Serve(raw, rawServer, Mode::Raw, QStringLiteral("s2.img"),
                      {QStringLiteral("--device-version"), QStringLiteral("322")}));
        QVERIFY(local.Start({QStringLiteral("--device-version"), QStringLiteral("323")}));
        // A port number with no server behind it, so the connection is refused.
        const QString refused =
            QStringLiteral("rfc2217://127.0.0.1:%1").arg(CSer2NetProcess::FreePort());
        // Names under .invalid are reserved and never resolve, so this entry fails at the name
        // lookup and not at the connection.
        const QString unresolved = QStringLiteral("socket://no-such-server.invalid:4001");
        // Three of these answer: the first, the second and the third. The test expects the third
        // as the port chosen, so a change of this order may call for another expected value below.
        const QStringList ports{rfcServer.Url(), local.Port(), rawServer.Url(), refused,
                                unresolved};
        QStringList args;
        for (const QString& p : ports)
            args << QStringLiteral("--ports") << p;

        const CliRun text = RunCli(args + QStringList{QStringLiteral("search")});
        // Two ports that cannot be reached do not make the search fail.
        QCOMPARE(text.status, 0);
        const QString out = QString::fromUtf8(text.out);
        // The pair is the device version and the loader version: 321 was set above, and 5 is the
        // simulator's own.
        QVERIFY2(out.contains(rfcServer.Url() + QStringLiteral("  прибор ответил, версии 321/5")),
                 qPrintable(out));
        QVERIFY(out.contains(rawServer.Url() + QStringLiteral("  прибор ответил, версии 322/5")));
        QVERIFY(out.contains(local.Port() + QStringLiteral("  прибор ответил, версии 323/5")));
        QVERIFY(out.contains(refused + QStringLiteral("  сервер отказал в соединении")));
        QVERIFY(out.contains(unresolved + QStringLiteral("  имя сервера не найдено")));
        QVERIFY(out.contains(QStringLiteral("Порт подключения: %1").arg(rawServer.Url())));

        const CliRun json =
            RunCli(args + QStringList{QStringLiteral("search"), QStringLiteral("--json")});
        QCOMPARE(json.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(json.out).object();
        const QJsonArray list = o.value(QStringLiteral("ports")).toArray();
        // Output that is not JSON gives an empty list and fails here, before the single entries
        // are looked up.
        QCOMPARE(list.size(), ports.size());
        // A failed QCOMPARE leaves only the lambda, so the calls for the remaining ports still run
        // and report their own results.
        const auto check = [&](const QString& port, const char* kind, const char* state) {
            const QJsonObject p = ProbeOf(list, port);
            QCOMPARE(p.value(QStringLiteral("kind")).toString(), QLatin1String(kind));
            QCOMPARE(p.value(QStringLiteral("state")).toString(), QLatin1String(state));
        };
        check(rfcServer.Url(), "rfc2217", "answered");
        check(rawServer.Url(), "socket", "answered");
        check(local.Port(), "local", "answered");
        check(refused, "rfc2217", "refused");
        check(unresolved, "socket", "unresolved");
        QVERIFY(!ProbeOf(list, refused).value(QStringLiteral("hint")).toString().isEmpty());
        QCOMPARE(o.value(QStringLiteral("chosen")).toString(), rawServer.Url());

        // ports: nothing is sent; a server's port is not tried, a bad name is.
        const CliRun listed =
            RunCli({QStringLiteral("--ports"), rfcServer.Url(), QStringLiteral("--ports"),
                    unresolved, QStringLiteral("--ports"), QStringLiteral("tcp://box:1"),
                    QStringLiteral("ports"), QStringLiteral("--json")});
        QCOMPARE(listed.status, 0);
        const QJsonArray states =
            QJsonDocument::fromJson(listed.out).object().value(QStringLiteral("ports")).toArray();
        // The same server counts as answered in search. Here no connection is made, so its state
        // stays unknown.
        QCOMPARE(ProbeOf(states, rfcServer.Url()).value(QStringLiteral("state")).toString(),
                 QStringLiteral("unknown"));
        QCOMPARE(ProbeOf(states, unresolved).value(QStringLiteral("state")).toString(),
                 QStringLiteral("unresolved"));
        // The scheme is neither rfc2217 nor socket. The entry is still listed, with a kind of its
        // own, and the command ends with status 0.
        QCOMPARE(
            ProbeOf(states, QStringLiteral("tcp://box:1")).value(QStringLiteral("kind")).toString(),
            QStringLiteral("invalid"));
    }

    // provision over two network units and a local one, all at once.
    void provisionNetworkAndLocal()
    {
        CSimProcess rfc, raw, local;
        CSer2NetProcess rfcServer, rawServer;
        QVERIFY(Serve(rfc, rfcServer, Mode::Rfc2217, QStringLiteral("p1.img"),
                      {QStringLiteral("--serial"), QStringLiteral("51")}));
        QVERIFY(Serve(raw, rawServer, Mode::Raw, QStringLiteral("p2.img"),
                      {QStringLiteral("--serial"), QStringLiteral("52")}));
        // The local converter has no server in front of it, so it is started directly and --save
        // has to be given here.
        QVERIFY(local.Start({QStringLiteral("--serial"), QStringLiteral("53"),
                             QStringLiteral("--save"), Path(QStringLiteral("p3.img"))}));
        // GOLDEN carries the device-owned bytes of the first unit. The other two must keep their
        // own, which Provisioned checks.
        const QString golden = MakeGolden(QStringLiteral("p1.img"));
        QList<CParamDravo> before;
        // Read before the run, because the simulators save the new contents over these files.
        for (const char* name : {"p1.img", "p2.img", "p3.img"})
            before << Image(Path(QLatin1String(name)));
        const QString csv = Path(QStringLiteral("provision.csv"));
        const CliRun r =
            RunCli({QStringLiteral("--no-backup"), QStringLiteral("--ports"), rfcServer.Url(),
                    QStringLiteral("--ports"), rawServer.Url(), QStringLiteral("--ports"),
                    local.Port(), QStringLiteral("provision"), QStringLiteral("--in"), golden,
                    QStringLiteral("--report"), csv, QStringLiteral("--json")});
        QVERIFY2(r.status == 0, qPrintable(r.err + QString::fromUtf8(r.out)));
        const QList<QStringList> rows = Rows(csv);
        QCOMPARE(rows.size(), 3);
        // Sets, because the units are worked on at the same time and the order of the rows is not
        // fixed.
        QSet<QString> ports, units;
        for (const QStringList& row : rows) {
            // Fields count from 0: 1 is the port, 5 the unit and 7 the result.
            QCOMPARE(row.value(7), QStringLiteral("ok"));
            ports << row.value(1);
            units << row.value(5);
        }
        // The extra parentheses keep the commas inside the braces from being read as further
        // arguments of the macro.
        QCOMPARE(ports, (QSet<QString>{rfcServer.Url(), rawServer.Url(), local.Port()}));
        // Three different ids, so no converter was reported twice in place of another.
        QCOMPARE(units.size(), 3);
        const char* names[] = {"p1.img", "p2.img", "p3.img"};
        // `before` was filled in the order of this name list; the two must stay in step.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(Provisioned(before[i], Image(Path(QLatin1String(names[i]))), Image(golden)),
                     names[i]);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value(QStringLiteral("units")).toArray().size(), 3);
        QCOMPARE(o.value(QStringLiteral("status")).toInt(), 0);
    }

    // --watch: a network unit done in the run is not written again while its
    // port answers; once the port has failed to answer (the unit taken off
    // the line), the next unit that answers there is done.
    void watchNetworkUnitOnceUntilItLeaves()
    {
        CSimProcess first;
        CSer2NetProcess server;
        QVERIFY(Serve(first, server, Mode::Rfc2217, QStringLiteral("w1.img"),
                      {QStringLiteral("--serial"), QStringLiteral("61")}));
        // Kept for the restart below: the running program knows only this URL, so the second
        // server has to listen on the same port.
        const quint16 tcpPort = server.Port();
        const QString url = server.Url();
        const QString golden = MakeGolden(QStringLiteral("w1.img"));
        const CParamDravo firstBefore = Image(Path(QStringLiteral("w1.img")));
        const QString csv = Path(QStringLiteral("watch.csv"));
        // Started in the background, since a run with --watch goes on until it is interrupted and
        // the test has to act meanwhile.
        QProcess cli;
        cli.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                  {QStringLiteral("--no-backup"), QStringLiteral("--ports"), url,
                   QStringLiteral("provision"), QStringLiteral("--in"), golden,
                   QStringLiteral("--report"), csv, QStringLiteral("--watch")});
        QVERIFY(cli.waitForStarted());
        QVERIFY(WaitFor([&] { return Rows(csv).size() == 1; }));
        QVERIFY(Provisioned(firstBefore, Image(Path(QStringLiteral("w1.img"))), Image(golden)));
        // The image just after the first write, kept to show later that no second write changed
        // it.
        const QByteArray written = ReadAll(Path(QStringLiteral("w1.img")));

        // Polls later, the same unit still answers: not written again.
        QTest::qWait(2 * 2000 + 1000);
        // The unit answered the polls in between, so a second row would mean that it was written
        // again.
        QCOMPARE(Rows(csv).size(), 1);

        // Off the line: the server is gone for a poll; then another unit on
        // the same server's port.
        server.Stop();
        first.Stop();
        // The report shows only finished units; comparing the bytes also covers a write that left
        // no row.
        QCOMPARE(ReadAll(Path(QStringLiteral("w1.img"))), written);
        // Long enough for a poll to meet the dead port. If the second unit took over before that,
        // the program would have no sign that the first had left and would not write the new one.
        QTest::qWait(2000 + 1500);
        CSimProcess second;
        QVERIFY(second.Start({QStringLiteral("--serial"), QStringLiteral("62"),
                              QStringLiteral("--save"), Path(QStringLiteral("w2.img"))}));
        // Must be read before the server is back, as the program may write to the unit as soon as
        // it answers.
        const CParamDravo secondBefore = Image(Path(QStringLiteral("w2.img")));
        QString error;
        QVERIFY2(server.Start({second.Port()}, Mode::Rfc2217, &error, {tcpPort}),
                 qPrintable(error));
        QCOMPARE(server.Url(), url);
        QVERIFY(WaitFor([&] { return Rows(csv).size() == 2; }));
        QVERIFY(Provisioned(secondBefore, Image(Path(QStringLiteral("w2.img"))), Image(golden)));
        const QList<QStringList> rows = Rows(csv);
        // Two rows alone could also come from one unit done twice; different ids show that the
        // second is the new converter.
        QVERIFY(rows[0].value(5) != rows[1].value(5));

        ::kill(pid_t(cli.processId()), SIGINT);
        // The interrupt ends the watch in an orderly way: the program still prints its totals and
        // exits with 0, not by the signal.
        QVERIFY(cli.waitForFinished(15000));
        QCOMPARE(cli.exitCode(), 0);
        QVERIFY(QString::fromUtf8(cli.readAllStandardOutput())
                    .contains(QStringLiteral("Итого приборов: 2")));
    }

    // ser2net stopped in the middle of a read: the command fails at once and
    // says that the server closed the connection.
    void serverStoppedInRead()
    {
        CSimProcess sim;
        CSer2NetProcess server;
        QVERIFY(Serve(sim, server, Mode::Rfc2217, QStringLiteral("gone.img"),
                      {QStringLiteral("--baud-timing")}));
        const QString trace = Path(QStringLiteral("gone.trace"));
        QProcess cli;
        cli.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                  {QStringLiteral("--no-backup"), QStringLiteral("--trace"), trace,
                   QStringLiteral("read"), QStringLiteral("--port"), server.Url()});
        QVERIFY(cli.waitForStarted());
        // The trace shows how far the read has come, so the server is stopped at a known point and
        // not after a guessed delay. The literal is compared with the file as UTF-8 bytes.
        QVERIFY(WaitFor([&] { return ReadAll(trace).contains("чтение блока 5"); }));
        server.Stop();
        QVERIFY(cli.waitForFinished(30000));
        // Status 1 stands for an operation that failed, as opposed to 2 for wrong usage.
        QCOMPARE(cli.exitCode(), 1);
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("Сервер закрыл соединение")), qPrintable(err));
        // The trace may not mention a timeout: the closed connection itself has to end the read,
        // not a wait for an answer that cannot come.
        QVERIFY(!ReadAll(trace).contains("тайм-аут"));
    }

    // --net-latency takes milliseconds, before or after the command.
    void netLatencyOption()
    {
        CSimProcess sim;
        CSer2NetProcess server;
        // The converter is made to answer 800 ms late. That is too long for the default wait, so
        // the first run fails, but well within the 1500 ms given to the other two.
        QVERIFY(Serve(sim, server, Mode::Rfc2217, QStringLiteral("lat.img"),
                      {QStringLiteral("--turnaround"), QStringLiteral("800")}));
        const CliRun slow = RunCli({QStringLiteral("--no-backup"), QStringLiteral("versions"),
                                    QStringLiteral("--port"), server.Url()});
        QCOMPARE(slow.status, 1);
        const CliRun heard = RunCli({QStringLiteral("--no-backup"), QStringLiteral("--net-latency"),
                                     QStringLiteral("1500"), QStringLiteral("versions"),
                                     QStringLiteral("--port"), server.Url()});
        QVERIFY2(heard.status == 0, qPrintable(heard.err));
        const CliRun after = RunCli({QStringLiteral("--no-backup"), QStringLiteral("versions"),
                                     QStringLiteral("--port"), server.Url(),
                                     QStringLiteral("--net-latency"), QStringLiteral("1500")});
        QVERIFY2(after.status == 0, qPrintable(after.err));
        // A negative number, a word and a number beyond the upper limit are each refused as wrong
        // usage, with status 2 and a message that names the option.
        for (const char* bad : {"-1", "fast", "60001"}) {
            const CliRun r =
                RunCli({QStringLiteral("--net-latency"), QLatin1String(bad),
                        QStringLiteral("versions"), QStringLiteral("--port"), server.Url()});
            QCOMPARE(r.status, 2);
            QVERIFY2(r.err.contains(QStringLiteral("--net-latency")), qPrintable(r.err));
        }
    }
};

// The application object made here supplies the event loop that WaitFor and the pauses between
// polls run on.
QTEST_GUILESS_MAIN(TestCliNetPorts)
#include "tst_cli_netports.moc"
