// Every writer of dravo-cli takes the one road: the converter's own rules
// refuse what it does not take, whichever command sends it, and a stop that
// comes while an image is being written waits until the image is whole.

#include "support/CliProcess.h"
#include "support/ImageBytes.h"

#include "model/ParamDravo.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Waits, letting the event loop run, until `done` or the deadline.
template <typename F> bool WaitFor(F done, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

class TestCliWritePolicy : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }

    // The converter's own image with a setting of the user's changed: what
    // `write --in` of that file must leave in it.
    QString FileFrom(const CParamDravo& image, const QString& name)
    {
        WriteAll(Path(name), Bytes(image));
        return Path(name);
    }

private slots:
    // A unit that offers the current outputs only (5, 6) and holds 5; an
    // image in 0-5 V is refused on every road, with nothing written.
    void modeTheUnitDoesNotOfferIsRefusedEverywhere_data()
    {
        QTest::addColumn<QStringList>("command"); // @PORT@, @FILE@
        const QString port = QStringLiteral("@PORT@");
        const QString file = QStringLiteral("@FILE@");
        QTest::newRow("write --in") << QStringList{"write", "--port", port, "--in", file};
        QTest::newRow("set") << QStringList{"set", "--port", port, "DacMode=0"};
        QTest::newRow("provision") << QStringList{"--ports", port, "provision", "--in", file};
    }
    void modeTheUnitDoesNotOfferIsRefusedEverywhere()
    {
        QFETCH(QStringList, command);
        CSimProcess sim;
        const QString save = Path(QStringLiteral("narrow.img"));
        QVERIFY(sim.Start(
            {QStringLiteral("--save"), save, QStringLiteral("--mode-min"), QStringLiteral("5")}));
        const QByteArray before = ReadAll(save);
        CParamDravo voltage = Image(save);
        voltage.SetDacMode(0);
        voltage.SetLpfTimeConst(4.0f);
        command.replaceInStrings(QStringLiteral("@PORT@"), sim.Port());
        command.replaceInStrings(QStringLiteral("@FILE@"), FileFrom(voltage, "voltage.img"));
        const CliRun r = RunCli(QStringList{QStringLiteral("--no-backup")} + command);
        // provision reports each unit on its line of the output.
        const QString said = QString::fromUtf8(r.out) + r.err;
        QVERIFY2(r.status == 3, qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Режим работы ЦАП 0")), qPrintable(said));
        QCOMPARE(ReadAll(save), before);
    }

    // Only a whole image is one: a longer file is something else, and the
    // commands that write a converter say so before touching it.
    void longerFileIsNoImage_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("write --in") << QStringList{"write", "--port", "@PORT@", "--in", "@FILE@"};
        QTest::newRow("provision --in")
            << QStringList{"--ports", "@PORT@", "provision", "--in", "@FILE@"};
    }
    void longerFileIsNoImage()
    {
        QFETCH(QStringList, command);
        CSimProcess sim;
        const QString save = Path(QStringLiteral("long.img"));
        QVERIFY(sim.Start({QStringLiteral("--save"), save}));
        const QByteArray before = ReadAll(save);
        WriteAll(Path(QStringLiteral("513.img")), before + QByteArray(1, '\n'));
        command.replaceInStrings(QStringLiteral("@PORT@"), sim.Port());
        command.replaceInStrings(QStringLiteral("@FILE@"), Path(QStringLiteral("513.img")));
        const CliRun r = RunCli(command);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("513")), qPrintable(r.err));
        QCOMPARE(ReadAll(save), before);
    }

    // SIGTERM or SIGHUP (a closed terminal) at block 20 of a write whose
    // replies each take 20 ms (time enough to stop it halfway; the line's
    // real pace would only make the test slower): the converter gets the
    // whole image, proved, and the status says the program was stopped.
    void stopWaitsForTheWholeImage_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void stopWaitsForTheWholeImage()
    {
        QFETCH(int, signal);
        CSimProcess sim;
        const QString save = Path(QStringLiteral("paced.img"));
        QVERIFY(sim.Start({QStringLiteral("--save"), save, QStringLiteral("--turnaround"),
                           QStringLiteral("20")}));
        CParamDravo wanted = Image(save);
        wanted.SetLpfTimeConst(12.5f);
        wanted.SetDacAlarm(2.5f);
        const QString trace = Path(QStringLiteral("stop.trace"));
        QFile::remove(trace);

        QProcess cli;
        cli.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                  {QStringLiteral("--no-backup"), QStringLiteral("--trace"), trace,
                   QStringLiteral("write"), QStringLiteral("--port"), sim.Port(),
                   QStringLiteral("--in"), FileFrom(wanted, QStringLiteral("wanted.img"))});
        QVERIFY(cli.waitForStarted());
        QVERIFY(WaitFor([&] { return ReadAll(trace).contains("запись блока 20"); }));
        ::kill(pid_t(cli.processId()), signal);
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 128 + signal);
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("Прервано")), qPrintable(err));
        QVERIFY(QString::fromUtf8(cli.readAllStandardOutput())
                    .contains(QStringLiteral("Проверено чтением")));
        QCOMPARE(ReadAll(save), Bytes(wanted));
        // The read-back went to its end.
        QVERIFY(ReadAll(trace).contains("чтение блока 63"));
    }

    // The reader of the output goes away mid-write (`| head`): the output is
    // lost, the write is not.
    void closedPipeCostsOutputOnly()
    {
        CSimProcess sim;
        const QString save = Path(QStringLiteral("piped.img"));
        QVERIFY(sim.Start({QStringLiteral("--save"), save}));
        CParamDravo wanted = Image(save);
        wanted.SetLpfTimeConst(3.25f);
        const CliRun r = RunProgram(
            QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" | head -n 3 >/dev/null; "
                                                  "exit \"${PIPESTATUS[0]}\""),
             CSimProcess::BinDir() + QStringLiteral("/dravo-cli"), QStringLiteral("--no-backup"),
             QStringLiteral("--trace"), QStringLiteral("/dev/stdout"), QStringLiteral("write"),
             QStringLiteral("--port"), sim.Port(), QStringLiteral("--in"),
             FileFrom(wanted, QStringLiteral("piped-in.img"))});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(ReadAll(save), Bytes(wanted));
    }
};

QTEST_GUILESS_MAIN(TestCliWritePolicy)
#include "tst_cli_writepolicy.moc"
