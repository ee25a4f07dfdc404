// Ctrl-C during a write, as a worried user presses it, on the demo converter
// at the pace of the real line: the first press says at once that the write
// will be finished and that a second one stops it now, leaving the converter
// partly written, with the command that finishes it; the second stops the
// program at once and says how many blocks were written, and that command
// then finishes the write.

#include "support/CliProcess.h"
#include "support/ImageBytes.h"

#include "model/ParamDravo.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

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

class TestCliStopNotes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

    QProcessEnvironment Env() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_Dir.filePath(QStringLiteral("data")));
        return env;
    }
    CliRun Demo(const QStringList& args) const
    {
        return RunProgram(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                          QStringList{QStringLiteral("--demo"), QStringLiteral("--demo-fast")} +
                              args,
                          60000, Env());
    }

private slots:
    void secondCtrlCSaysHowFarTheWriteGot()
    {
        // What the demo converter holds, with a change early in the image and
        // one late in it, so that a write stopped halfway leaves a mix.
        const QString image = m_Dir.filePath(QStringLiteral("wanted.img"));
        QCOMPARE(Demo({QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("demo:"),
                       QStringLiteral("--out"), image})
                     .status,
                 0);
        CParamDravo wanted = Image(image);
        wanted.SetLpfTimeConst(12.5f);
        wanted.SetByte(400, quint8(wanted.Byte(400) ^ 0x24));
        WriteAll(image, Bytes(wanted));

        const QString trace = m_Dir.filePath(QStringLiteral("write.trace"));
        QProcess cli;
        cli.setProcessEnvironment(Env());
        cli.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                  {QStringLiteral("--demo"), QStringLiteral("--trace"), trace,
                   QStringLiteral("write"), QStringLiteral("--port"), QStringLiteral("demo:"),
                   QStringLiteral("--in"), image});
        QVERIFY(cli.waitForStarted());
        QVERIFY(WaitFor([&] { return ReadAll(trace).contains("запись блока 20"); }));
        ::kill(pid_t(cli.processId()), SIGINT);
        // The first press is said at once, while the write goes on.
        QString err;
        QVERIFY(WaitFor([&] {
            err += QString::fromUtf8(cli.readAllStandardError());
            return err.contains(QStringLiteral("Ещё раз Ctrl-C"));
        }));
        QVERIFY2(err.contains(QStringLiteral("запись образа в прибор будет закончена")),
                 qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("dravo-cli resume --port demo:")), qPrintable(err));
        QCOMPARE(cli.state(), QProcess::Running);
        ::kill(pid_t(cli.processId()), SIGINT);
        QVERIFY(cli.waitForFinished(10000));
        err += QString::fromUtf8(cli.readAllStandardError());
        // Stopped by the signal itself, as the user asked.
        QCOMPARE(cli.exitStatus(), QProcess::CrashExit);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("записано блоков (\\d+) из 64")).match(err);
        QVERIFY2(m.hasMatch(), qPrintable(err));
        const int blocks = m.captured(1).toInt();
        QVERIFY2(blocks >= 20 && blocks < 64, qPrintable(err));
        QVERIFY(!QString::fromUtf8(cli.readAllStandardOutput())
                     .contains(QStringLiteral("Новые настройки записаны")));

        // The command the notes named finishes the write.
        const CliRun resume =
            Demo({QStringLiteral("resume"), QStringLiteral("--port"), QStringLiteral("demo:")});
        QVERIFY2(resume.status == 0, qPrintable(resume.err));
        QCOMPARE(
            ReadAll(m_Dir.filePath(QStringLiteral("data/dravo-configurator/demo/converter.img"))),
            Bytes(wanted));
    }
};

QTEST_GUILESS_MAIN(TestCliStopNotes)
#include "tst_cli_stopnotes.moc"
