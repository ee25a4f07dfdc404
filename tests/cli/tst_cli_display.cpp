// provision's live display: a frame that fits the terminal, drawn in a real
// pseudo-terminal of 24 rows for 64 units, and a pipe that gets each end once.

#include "support/SimProcess.h"
#include "support/TerminalScreen.h"

#include "cli/ProvisionDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kUnits = 64;
constexpr int kRows = 24;
constexpr int kColumns = 80;

// A pseudo-terminal of kRows x kColumns: the test reads the master, the
// program writes to the slave, opened by its name.
struct Pty
{
    int master = -1;
    int slave = -1;
    QString slaveName;

    bool Open()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return false;
        slaveName = QString::fromLocal8Bit(::ptsname(master));
        winsize ws{};
        ws.ws_row = kRows;
        ws.ws_col = kColumns;
        if (::ioctl(master, TIOCSWINSZ, &ws) != 0)
            return false;
        // Held open here too, so that the master reads no hang-up before the
        // program has opened its end.
        slave = ::open(QFile::encodeName(slaveName).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        return slave >= 0;
    }
    QByteArray Drain()
    {
        QByteArray out;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, int(n));
        }
        return out;
    }
    ~Pty()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
};

// The lines of the screen that name one of the units: "p07  [####...".
int UnitLines(const QStringList& lines, const QString& port)
{
    int n = 0;
    for (const QString& l : lines)
        if (l.startsWith(port + u' '))
            ++n;
    return n;
}

} // namespace

class TestCliDisplay : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    std::vector<std::unique_ptr<CSimProcess>> m_Sims;
    QString m_Golden;

    QStringList Args() const
    {
        return {QStringLiteral("--no-backup"),
                QStringLiteral("--ports"),
                m_Dir.filePath(QStringLiteral("p*")),
                QStringLiteral("provision"),
                QStringLiteral("--in"),
                m_Golden};
    }
    QString Port(int i) const
    {
        return m_Dir.filePath(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')));
    }

private slots:
    void initTestCase()
    {
        for (int i = 0; i < kUnits; ++i) {
            m_Sims.push_back(std::make_unique<CSimProcess>());
            QStringList args{QStringLiteral("--link"), Port(i), QStringLiteral("--serial"),
                             QString::number(500 + i)};
            if (i == 0)
                args << QStringLiteral("--save") << m_Dir.filePath(QStringLiteral("first.img"));
            QVERIFY(m_Sims.back()->Start(args));
        }
        m_Golden = m_Dir.filePath(QStringLiteral("golden.img"));
        QVERIFY(QFile::copy(m_Dir.filePath(QStringLiteral("first.img")), m_Golden));
    }

    void frame_data()
    {
        QTest::addColumn<QStringList>("running");
        QTest::addColumn<QStringList>("ended");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("lines");
        const QStringList r{"r1", "r2", "r3"};
        const QStringList e{"e1", "e2", "e3"};
        QTest::newRow("all fit") << r << e << 10
                                 << QStringList{"c", "r1", "r2", "r3", "e1", "e2", "e3"};
        QTest::newRow("the latest ends") << r << e << 5 << QStringList{"c", "r1", "r2", "r3", "e3"};
        QTest::newRow("units in progress first") << r << e << 3 << QStringList{"c", "r1", "r2"};
        QTest::newRow("only ends") << QStringList() << e << 3 << QStringList{"c", "e2", "e3"};
        QTest::newRow("one row") << r << e << 1 << QStringList{"c"};
    }
    void frame()
    {
        QFETCH(QStringList, running);
        QFETCH(QStringList, ended);
        QFETCH(int, rows);
        QFETCH(QStringList, lines);
        QCOMPARE(CProvisionDisplay::Frame(QStringLiteral("c"), running, ended, rows), lines);
    }

    // 64 units on a terminal of 24 rows: the frame is redrawn in place, so
    // the scrollback never gets a line twice, and no unit's line is seen
    // more than once in all that the user can scroll through.
    void terminalOfTwentyFourRows()
    {
        Pty pty;
        QVERIFY(pty.Open());
        QTemporaryDir out;
        QProcess cli;
        cli.setStandardOutputFile(pty.slaveName);
        cli.setStandardErrorFile(out.filePath(QStringLiteral("err")));
        cli.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"), Args());
        QVERIFY(cli.waitForStarted());
        QByteArray bytes;
        QDeadlineTimer deadline(240000);
        while (!cli.waitForFinished(50) && !deadline.hasExpired())
            bytes += pty.Drain();
        QVERIFY(!deadline.hasExpired());
        bytes += pty.Drain();
        QCOMPARE(cli.exitCode(), 0);

        CTerminalScreen screen(kRows, kColumns);
        screen.Feed(QString::fromUtf8(bytes));
        const QStringList all = screen.All();
        QVERIFY2(all.join(u'\n').contains(QStringLiteral("Итого приборов: %1").arg(kUnits)),
                 qPrintable(screen.Screen().join(u'\n')));
        QHash<QString, int> seen;
        for (const QString& line : screen.Scrollback())
            if (!line.trimmed().isEmpty())
                QVERIFY2(++seen[line] == 1, qPrintable(line));
        for (int i = 0; i < kUnits; ++i)
            QVERIFY2(UnitLines(all, Port(i)) <= 1, qPrintable(Port(i)));
        // The counts led the frame.
        QVERIFY(all.join(u'\n').contains(QStringLiteral("Приборов в работе: 0, ждут очереди: 0, "
                                                        "готово: %1, с ошибками: 0")
                                             .arg(kUnits)));
    }

    // --jobs 3 over five units: two wait their turn, and the pipe says so
    // once for each; every unit is done.
    void jobsLetTheRestWait()
    {
        QProcess cli;
        cli.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                  {QStringLiteral("--no-backup"), QStringLiteral("--ports"),
                   m_Dir.filePath(QStringLiteral("p0[0-4]")), QStringLiteral("provision"),
                   QStringLiteral("--in"), m_Golden, QStringLiteral("--jobs"),
                   QStringLiteral("3")});
        QVERIFY(cli.waitForFinished(120000));
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(out.count(QStringLiteral(": ждёт очереди")), 2);
        QCOMPARE(out.count(QStringLiteral(": готово")), 5);
        QVERIFY(out.contains(QStringLiteral("Итого приборов: 5")));
    }

    void jobsMustBeANumber_data()
    {
        QTest::addColumn<QString>("jobs");
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("words") << QStringLiteral("many");
        QTest::newRow("negative") << QStringLiteral("-2");
    }
    void jobsMustBeANumber()
    {
        QFETCH(QString, jobs);
        QProcess cli;
        cli.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                  Args() << QStringLiteral("--jobs") << jobs);
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 2);
        QVERIFY(QString::fromUtf8(cli.readAllStandardError()).contains(QStringLiteral("--jobs")));
    }

    // In a pipe every unit's end is one line, printed once.
    void pipeGetsEachEndOnce()
    {
        QProcess cli;
        cli.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"), Args());
        QVERIFY(cli.waitForFinished(240000));
        QCOMPARE(cli.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n');
        for (int i = 0; i < kUnits; ++i) {
            int ends = 0;
            for (const QString& l : lines)
                if (l.startsWith(Port(i) + QStringLiteral(": готово")))
                    ++ends;
            QVERIFY2(ends == 1, qPrintable(Port(i)));
        }
        QVERIFY(!lines.join(u'\n').contains(u'\x1b'));
    }
};

QTEST_GUILESS_MAIN(TestCliDisplay)
#include "tst_cli_display.moc"
