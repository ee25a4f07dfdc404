// dravo-cli.exe under Wine against dravo-sim converters on COM ports: read,
// set with its proof, the search over a converter and a silent port, the
// provisioning of two units, a record read back by pdftotext, ports that are
// not there told in Windows' terms, and the demo converter inside it with
// the demo templates beside it (Windows has no dravo-sim).

#include "WinPrograms.h"
#include "WineRig.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The field's value as `read` prints it: "LpfTimeConst:   2.5 s".
QString FieldOf(const QByteArray& out, const QString& key)
{
    const QRegularExpression line(QLatin1Char('^') + key + QStringLiteral(":\\s*(\\S+)"),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(out)).captured(1);
}

} // namespace

class TestWinCli : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }
    // The common options of every run: Russian, and copies kept in the test's folder.
    QStringList Common() const
    {
        return {QStringLiteral("--lang"), QStringLiteral("ru"), QStringLiteral("--backup-dir"),
                Path(QStringLiteral("backups"))};
    }

private slots:
    void initTestCase() { QVERIFY(m_Dir.isValid()); }

    void readPrintsTheConverterInRussian()
    {
        WINE_RIG_PORT(com, "CONVERTER");
        const WinRun r =
            RunCli(Common() << QStringLiteral("read") << QStringLiteral("--port") << com
                            << QStringLiteral("--out") << Path(QStringLiteral("read.img")));
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // UTF-8 on a pipe, as on Linux.
        QVERIFY2(r.out.contains("Термопара ТХА (K)"), r.out.constData());
        QCOMPARE(FieldOf(r.out, QStringLiteral("DeviceVersion")), QStringLiteral("258"));
        QCOMPARE(QFileInfo(Path(QStringLiteral("read.img"))).size(), qint64(512));
        // A copy of what was read, kept in the store, and listed from there.
        const QStringList units =
            QDir(Path(QStringLiteral("backups"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(units.size(), 1);
        const WinRun history =
            RunCli(Common() << QStringLiteral("--json") << QStringLiteral("history"));
        QVERIFY2(history.status == 0, qPrintable(history.err));
        const QString listed = QString::fromUtf8(history.out);
        QVERIFY2(listed.contains(units.first()) &&
                     listed.contains(QStringLiteral("\"readable\":true")) &&
                     listed.contains(QStringLiteral("Термопара ТХА (K)")),
                 qPrintable(listed));
    }

    void setIsProvedByReadingBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("4") << QStringLiteral("4");
        QTest::newRow("0.5") << QStringLiteral("0.5");
    }

    void setIsProvedByReadingBack()
    {
        QFETCH(QString, value);
        WINE_RIG_PORT(com, "CONVERTER");
        const WinRun set = RunCli(Common() << QStringLiteral("set") << QStringLiteral("--port")
                                           << com << (QStringLiteral("LpfTimeConst=") + value));
        QVERIFY2(set.status == 0, qPrintable(set.err + QString::fromUtf8(set.out)));
        const WinRun read =
            RunCli(Common() << QStringLiteral("read") << QStringLiteral("--port") << com);
        QVERIFY2(read.status == 0, qPrintable(read.err));
        QCOMPARE(FieldOf(read.out, QStringLiteral("LpfTimeConst")), value);
    }

    void searchOverTwoPortsOneSilent()
    {
        WINE_RIG_PORT(com, "CONVERTER");
        WINE_RIG_PORT(silent, "SILENT");
        const WinRun r =
            RunCli(Common() << QStringLiteral("--ports") << com << QStringLiteral("--ports")
                            << silent << QStringLiteral("search") << QStringLiteral("--json"));
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString out = QString::fromUtf8(r.out);
        QVERIFY2(out.contains(QStringLiteral("\"answered\"")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("\"silent\"")), qPrintable(out));
        QVERIFY2(out.indexOf(com) >= 0 && out.indexOf(silent) >= 0, qPrintable(out));
    }

    void provisionOfTwoUnits()
    {
        WINE_RIG_PORT(first, "CONVERTER");
        WINE_RIG_PORT(second, "SECOND");
        const QString golden = Path(QStringLiteral("golden.img"));
        QVERIFY(RunCli(Common() << QStringLiteral("read") << QStringLiteral("--port") << first
                                << QStringLiteral("--out") << golden)
                    .status == 0);
        QVERIFY(RunCli(Common() << QStringLiteral("set") << QStringLiteral("--file") << golden
                                << QStringLiteral("LpfTimeConst=7"))
                    .status == 0);
        const QString report = Path(QStringLiteral("report.csv"));
        const WinRun r =
            RunCli(Common() << QStringLiteral("--ports") << first << QStringLiteral("--ports")
                            << second << QStringLiteral("provision") << QStringLiteral("--in")
                            << golden << QStringLiteral("--report") << report);
        QVERIFY2(r.status == 0, qPrintable(r.err + QString::fromUtf8(r.out)));
        QFile csv(report);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> rows = csv.readAll().trimmed().split('\n');
        // A header and one row per unit.
        QCOMPARE(rows.size(), 3);
        for (const QString& port : {first, second}) {
            const WinRun read =
                RunCli(Common() << QStringLiteral("read") << QStringLiteral("--port") << port);
            QCOMPARE(FieldOf(read.out, QStringLiteral("LpfTimeConst")), QStringLiteral("7"));
        }
        // Each unit kept its own bytes: the report names two units, each proved.
        const int unitColumn = int(rows[0].split(',').indexOf("unit"));
        QVERIFY(unitColumn >= 0);
        QVERIFY(rows[1].split(',').value(unitColumn) != rows[2].split(',').value(unitColumn));
    }

    // A port that is not there: the hint names COM ports and Device
    // Manager, never Linux's device files.
    void missingPortsInWindowsTerms_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("hint");
        QTest::newRow("a COM port") << "COM199"
                                    << "Порта COM199 в системе нет";
        QTest::newRow("a Linux name") << "/dev/ttyUSB0"
                                      << "/dev/ttyUSB0 - не такое имя";
    }
    void missingPortsInWindowsTerms()
    {
        QFETCH(QString, port);
        QFETCH(QString, hint);
        const WinRun r =
            RunCli(Common() << QStringLiteral("read") << QStringLiteral("--port") << port);
        QCOMPARE(r.status, 1);
        const QString said = r.err + QString::fromUtf8(r.out);
        QVERIFY2(said.contains(hint) && said.contains(QStringLiteral("диспетчер")) &&
                     !said.contains(QStringLiteral("/dev/ttyS0")),
                 qPrintable(said));
    }

    // The demo converter: a sensor changed with the demo's templates beside
    // the program, and there on the next run; --help names the demo's
    // folder as Windows has it.
    void demoConverterInside()
    {
        const QString folder =
            qEnvironmentVariable("LOCALAPPDATA") + QStringLiteral("/dravo-configurator/demo");
        QVERIFY(QDir(folder).removeRecursively());
        const QStringList demo{QStringLiteral("--lang"), QStringLiteral("ru"),
                               QStringLiteral("--demo"), QStringLiteral("--demo-fast")};
        const WinRun sensor =
            RunCli(demo + QStringList{QStringLiteral("sensor"), QStringLiteral("--port"),
                                      QStringLiteral("demo:"), QStringLiteral("22")});
        QVERIFY2(sensor.status == 0, qPrintable(sensor.err + QString::fromUtf8(sensor.out)));
        const WinRun read =
            RunCli(demo + QStringList{QStringLiteral("read"), QStringLiteral("--port"),
                                      QStringLiteral("demo:")});
        QVERIFY2(read.status == 0, qPrintable(read.err));
        QCOMPARE(FieldOf(read.out, QStringLiteral("Sensor")), QStringLiteral("22"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/converter.img")));
        const WinRun help =
            RunCli({QStringLiteral("--lang"), QStringLiteral("ru"), QStringLiteral("--help")});
        QVERIFY2(QString::fromUtf8(help.out).simplified().contains(
                     QStringLiteral("%LOCALAPPDATA%\\dravo-configurator\\demo\\")),
                 help.out.constData());
    }

    void recordReadByPdftotext()
    {
        WINE_RIG_PORT(com, "CONVERTER");
        const QString pdftotext = QStringLiteral("/usr/bin/pdftotext");
        if (UnixPath(Path(QStringLiteral("x"))).isEmpty())
            QSKIP("not under Wine: the record is read by the build machine's pdftotext");
        const QString pdf = Path(QStringLiteral("record.pdf"));
        const WinRun r =
            RunCli(Common() << QStringLiteral("record") << (QStringLiteral("port:") + com)
                            << QStringLiteral("--out") << pdf);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(QFileInfo(pdf).size() > 1000);
        const QString text = Path(QStringLiteral("record.txt"));
        if (!QFileInfo::exists(QStringLiteral("Z:") + pdftotext))
            QSKIP("pdftotext is not installed on the build machine (scripts/setup.sh installs it)");
        QVERIFY(
            StartLinuxProgram(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), UnixPath(pdf), UnixPath(text)}));
        const auto content = [&] {
            QFile file(text);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).simplified()
                                                  : QString();
        };
        const QStringList expected{QStringLiteral("Порт: ") + com,
                                   QStringLiteral("Термопара ТХА (K)"),
                                   QStringLiteral("Версия прибора: 258")};
        // pdftotext ends by itself, unseen: its text is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(content().contains(expected.first()), 30000);
        for (const QString& e : expected)
            QVERIFY2(content().contains(e),
                     qPrintable(e + QStringLiteral(" not in: ") + content()));
    }
};

QTEST_GUILESS_MAIN(TestWinCli)
#include "tst_wincli.moc"
