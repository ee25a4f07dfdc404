// dravo-cli --demo: the demo converter inside the command line, with no
// pseudo-terminal, as a technician tries it from the package: read, set,
// a sensor changed with the demo's templates, and what was written there on
// the next run; its copies apart from the real converters', and no other
// port opened.

#include "CliInProcess.h"

#include "demo/DemoMode.h"
#include "model/DemoTemplate.h"
#include "model/ImageFile.h"
#include "model/SensorCatalog.h"
#include "support/ImageBytes.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One run with the demo, at once rather than at the line's pace.
CliRun Demo(const QStringList& args)
{
    return RunCliHere(QStringList{QStringLiteral("--demo"), QStringLiteral("--demo-fast")} + args);
}

QJsonObject ReadJson()
{
    const CliRun r = Demo({QStringLiteral("--json"), QStringLiteral("read"),
                           QStringLiteral("--port"), QStringLiteral("demo:")});
    return QJsonDocument::fromJson(r.out).object();
}

} // namespace

class TestCliDemo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Data;

private slots:
    void initTestCase()
    {
        QVERIFY(m_Data.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_Data.path()));
    }
    void init()
    {
        QDir(m_Data.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_Data.path()));
        qunsetenv("DRAVO_STORE");
    }

    void readsTheDemoConverter()
    {
        const CliRun r =
            Demo({QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("demo:")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("Sensor:         7 "), r.out.constData());
        QVERIFY(r.out.contains("DacMode:        5 "));
    }

    // What set and sensor write is what the next run reads.
    void changesAreThereOnTheNextRun()
    {
        CliRun r = Demo({QStringLiteral("set"), QStringLiteral("--port"), QStringLiteral("demo:"),
                         QStringLiteral("RangeLow=0"), QStringLiteral("RangeHigh=600"),
                         QStringLiteral("DacMode=6"), QStringLiteral("DacCalLow=0"),
                         QStringLiteral("DacCalHigh=20")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(r.out.contains("Новые настройки записаны в прибор. Проверено чтением."));
        QJsonObject o = ReadJson();
        QCOMPARE(o.value(QStringLiteral("RangeHigh")).toDouble(), 600.0);
        QCOMPARE(o.value(QStringLiteral("DacMode")).toInt(), 6);
        QCOMPARE(o.value(QStringLiteral("DacCalHigh")).toDouble(), 20.0);

        // A sensor of the demo's templates: the template brings the limits,
        // the user's settings stay.
        r = Demo({QStringLiteral("sensor"), QStringLiteral("--port"), QStringLiteral("demo:"),
                  QStringLiteral("22")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        o = ReadJson();
        QCOMPARE(o.value(QStringLiteral("SensorIndex")).toInt(), 22);
        QCOMPARE(o.value(QStringLiteral("RangeHigh")).toDouble(), 850.0);
        QCOMPARE(o.value(QStringLiteral("DacMode")).toInt(), 6);
        CParamDravo kept;
        QVERIFY(ReadImageFile(DemoMode::ImagePath(), kept));
        QVERIFY(CarriesDemoSensorData(kept));
        QCOMPARE(kept.DacMode(), quint8(6));
    }

    // A set of the values the converter holds sends no block at all.
    void setWithoutAChangeWritesNothing()
    {
        const QString trace = m_Data.filePath(QStringLiteral("set.trace"));
        const CliRun r = Demo({QStringLiteral("--trace"), trace, QStringLiteral("set"),
                               QStringLiteral("--port"), QStringLiteral("demo:"),
                               QStringLiteral("LpfTimeConst=1"), QStringLiteral("DacAlarm=22")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("Прибор уже хранит эти значения: ничего не записано."),
                 r.out.constData());
        const QByteArray exchanges = ReadAll(trace);
        QVERIFY(exchanges.contains("чтение блока 63"));
        QVERIFY2(!exchanges.contains("запись блока"), exchanges.constData());
    }

    // Of two wrong values, the one the page checks first is reported, after
    // the read where that check needs the converter; the calibration is
    // named by the fields that set it.
    void refusalsInThePagesOrder_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("read");
        const QString range = QStringLiteral("Значение границ преобразования, для данного типа "
                                             "датчика, должно быть между -200.00 и 1360.00.");
        const QString lpf = QStringLiteral("Значение постоянной времени НЧ-фильтра");
        QTest::newRow("the range before the time constant")
            << QStringList{QStringLiteral("RangeHigh=1400"), QStringLiteral("LpfTimeConst=400")}
            << range << true;
        QTest::newRow("typed the other way round")
            << QStringList{QStringLiteral("LpfTimeConst=400"), QStringLiteral("RangeHigh=1400")}
            << range << true;
        QTest::newRow("the time constant before the alarm, with no read")
            << QStringList{QStringLiteral("DacAlarm=30"), QStringLiteral("LpfTimeConst=400")} << lpf
            << false;
        QTest::newRow("the range before a calibration that does not fit")
            << QStringList{QStringLiteral("RangeHigh=1400"), QStringLiteral("DacCalLow=99"),
                           QStringLiteral("DacCalHigh=20")}
            << range << true;
        QTest::newRow("a mode the calibration does not fit")
            << QStringList{QStringLiteral("DacMode=0")}
            << "Задайте калибровку полями DacCalLow (от -0.50 до 0.50) и DacCalHigh (от 4.50 до "
               "5.50)."
            << true;
    }
    void refusalsInThePagesOrder()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        QFETCH(bool, read);
        // A converter calibrated for 4-20 mA.
        QCOMPARE(Demo({QStringLiteral("set"), QStringLiteral("--port"), QStringLiteral("demo:"),
                       QStringLiteral("DacCalLow=4"), QStringLiteral("DacCalHigh=20")})
                     .status,
                 0);
        const QByteArray before = ReadAll(DemoMode::ImagePath());
        const QString trace = m_Data.filePath(QStringLiteral("order.trace"));
        const CliRun r = Demo(QStringList{QStringLiteral("--trace"), trace, QStringLiteral("set"),
                                          QStringLiteral("--port"), QStringLiteral("demo:")} +
                              values);
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("кнопкой")), qPrintable(r.err));
        QVERIFY(r.err.endsWith(QStringLiteral("Ничего не записано.\n")));
        QCOMPARE(QFile::exists(trace), read);
        QVERIFY(!ReadAll(trace).contains("запись блока"));
        QCOMPARE(ReadAll(DemoMode::ImagePath()), before);
    }

    // The copies are the demo's own, whatever $DRAVO_STORE names for the
    // real converters.
    void copiesStayInTheDemo()
    {
        const QString plant = m_Data.filePath(QStringLiteral("plant"));
        qputenv("DRAVO_STORE", QFile::encodeName(plant));
        const CliRun r =
            Demo({QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("demo:")});
        qunsetenv("DRAVO_STORE");
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(!QDir(plant).exists());
        QVERIFY(!QDir(m_Data.filePath(QStringLiteral("dravo-configurator/backups"))).exists());
        QCOMPARE(QDir(DemoMode::BackupDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
                 1);
    }

    // The demo's ports are demo: alone; another is refused, naming it.
    void noOtherPortInTheDemo()
    {
        CliRun r = Demo({QStringLiteral("ports")});
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts).size(), 1);
        QVERIFY(r.out.startsWith("demo:"));
        r = Demo({QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("/dev/ttyS0")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("/dev/ttyS0 в демонстрации не открывается")),
                 qPrintable(r.err));
        r = Demo({QStringLiteral("search")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(r.out.contains("Порт подключения: demo:"));
    }

    // history's columns stay under each other whatever a station or a
    // sensor is called (a pipe gets no header line).
    void historyColumnsStayUnderEachOther()
    {
        QCOMPARE(Demo({QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("demo:")})
                     .status,
                 0);
        QCOMPARE(Demo({QStringLiteral("sensor"), QStringLiteral("--port"), QStringLiteral("demo:"),
                       QStringLiteral("22")})
                     .status,
                 0);
        const CliRun r = Demo({QStringLiteral("history")});
        QCOMPARE(r.status, 0);
        const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // The sensors' names differ in length; the files start under each other.
        QVERIFY(lines[0].contains(QStringLiteral("  7 (")) &&
                lines[1].contains(QStringLiteral("  22 (")));
        const QString folder = DemoMode::BackupDir();
        QVERIFY2(lines[0].indexOf(folder) > 0 &&
                     lines[0].indexOf(folder) == lines[1].indexOf(folder),
                 qPrintable(lines.join(u'\n')));
    }

    // Without --demo the name is no port, and the hint says what is.
    void demoNeedsItsOption_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("demo: without --demo")
            << QStringList{QStringLiteral("read"), QStringLiteral("--port"),
                           QStringLiteral("demo:")}
            << 1 << "он открывается только с параметром --demo";
        QTest::newRow("a field without its value")
            << QStringList{QStringLiteral("set"), QStringLiteral("--file"),
                           QStringLiteral("none.img"), QStringLiteral("RangeHigh=")}
            << 2 << "set: RangeHigh: не задано значение (RangeHigh=ЧИСЛО)";
        QTest::newRow("--demo-fast alone")
            << QStringList{QStringLiteral("--demo-fast"), QStringLiteral("catalog")} << 2
            << "--demo-fast задаётся только вместе с --demo.";
    }
    void demoNeedsItsOption()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        const CliRun r = RunCliHere(args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCliDemo)
#include "tst_cli_demo.moc"
