// dravo-cli against simulated converters on pseudo-terminals: what it
// writes, what it refuses, and how a converter that fails is told.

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

class TestCliDevice : public CCliDeviceFixture
{
    Q_OBJECT

private slots:
    void copyConfigurationToAnotherConverter()
    {
        CSimProcess a, b;
        QVERIFY(StartSim(a, "a.img", {QStringLiteral("--serial"), QStringLiteral("1")}));
        // B is given another serial, sensor and lowest mode than A. Two equal units would not show
        // which bytes the write copied and which it left alone.
        QVERIFY(
            StartSim(b, "b.img",
                     {QStringLiteral("--serial"), QStringLiteral("2"), QStringLiteral("--mode-min"),
                      QStringLiteral("5"), QStringLiteral("--sensor"), QStringLiteral("0")}));
        // Give converter A a configuration of its own first.
        CliRun r = RunCli({QStringLiteral("set"), QStringLiteral("--port"), a.Port(),
                           QStringLiteral("LpfTimeConst=7.5"), QStringLiteral("DacAlarm=3.5")});
        QCOMPARE(r.status, 0);

        r = RunCli({QStringLiteral("read"), QStringLiteral("--port"), a.Port(),
                    QStringLiteral("--out"), Path("conf.img")});
        QCOMPARE(r.status, 0);
        // A file made by read --out is the whole image, with the converter's own bytes in it;
        // leaving those out is the job of write.
        QCOMPARE(ReadAll(Path("conf.img")), ReadAll(Path("a.img")));

        const CParamDravo bBefore = Image(Path("b.img"));
        r = RunCli({QStringLiteral("--json"), QStringLiteral("write"), QStringLiteral("--port"),
                    b.Port(), QStringLiteral("--in"), Path("conf.img")});
        QCOMPARE(r.status, 0);
        // A missing key would read as false, so this also proves that the key is there.
        QCOMPARE(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("verified")).toBool(),
                 true);

        const CParamDravo conf = Image(Path("conf.img"));
        const CParamDravo bAfter = Image(Path("b.img"));
        for (int i = 0; i < CParamDravo::Size; ++i) {
            // Bytes that IsDeviceOwned names must still be B's, and the rest must come from the
            // file. The index is printed on failure, since the value alone would not tell which
            // byte went wrong.
            const quint8 expected = IsDeviceOwned(i) ? bBefore.m_Data[i] : conf.m_Data[i];
            QVERIFY2(bAfter.m_Data[i] == expected, qPrintable(QString::number(i)));
        }
        QVERIFY(bBefore.m_Data[0] != conf.m_Data[0]); // the units really differ
        QCOMPARE(bAfter.LpfTimeConst(), 7.5f);
    }

    void readJson()
    {
        CSimProcess sim;
        QVERIFY(
            StartSim(sim, "r.img", {QStringLiteral("--device-version"), QStringLiteral("300")}));
        // Here --json follows the command, while other tests put it in front: both places are
        // accepted.
        const CliRun r = RunCli({QStringLiteral("read"), QStringLiteral("--port"), sim.Port(),
                                 QStringLiteral("--json")});
        QCOMPARE(r.status, 0);
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o.value(QStringLiteral("DeviceVersion")).toInt(), 300);
        QCOMPARE(o.value(QStringLiteral("LoaderVersion")).toInt(), 5);
        QCOMPARE(o.value(QStringLiteral("SensorIndex")).toInt(), 7);
        QCOMPARE(o.value(QStringLiteral("DacMode")).toInt(), 5);
        // An uncalibrated unit reports the key with a null. A key that is absent would be
        // undefined, which isNull does not accept.
        QVERIFY(o.value(QStringLiteral("DacCalLow")).isNull());
        QCOMPARE(o.value(QStringLiteral("LpfTimeConst")).toDouble(), 1.0);
    }

    // Thermocouple K: limits -200..1360, span 1560.
    void failedChecksWriteNothing_data()
    {
        // Each row breaks one limit, mostly by a small step, so a limit that moved a little would
        // be noticed. The message column holds only the part of the text that names the limit.
        QTest::addColumn<QString>("assignment");
        QTest::addColumn<QString>("message");
        const QString range = QStringLiteral("должно быть между -200.00 и 1360.00");
        QTest::newRow("RangeLow") << "RangeLow=-200.5" << range;
        QTest::newRow("RangeHigh") << "RangeHigh=1360.01" << range;
        QTest::newRow("LpfTimeConst") << "LpfTimeConst=320.5"
                                      << "между 0 и 320 секунд!";
        QTest::newRow("negative LpfTimeConst") << "LpfTimeConst=-0.1"
                                               << "между 0 и 320 секунд!";
        QTest::newRow("DacAlarm") << "DacAlarm=24.01"
                                  << "не более 24!";
        // The band is compared with the span of the sensor and not with its upper limit: 1360 -
        // (-200) = 1560, so 1560.5 is just too much.
        QTest::newRow("band too large") << "PeakFilterBand=1560.5"
                                        << "(больше диапазона преобразования)!";
        QTest::newRow("DacMode not offered") << "DacMode=4"
                                             << "Режим работы ЦАП";
        // In the simulator's mode 5 the output runs from 4 to 20 mA. The low value may be 1.6 away
        // from 4, which gives 2.40 to 5.60, and the high one 1.6 away from 20, which gives 18.40
        // to 21.60.
        QTest::newRow("DacCalLow") << "DacCalLow=2.39"
                                   << "между 2.40 и 5.60";
        QTest::newRow("DacCalHigh") << "DacCalHigh=21.61"
                                    << "между 18.40 и 21.60";
    }
    void failedChecksWriteNothing()
    {
        QFETCH(QString, assignment);
        QFETCH(QString, message);
        CSimProcess sim;
        QVERIFY(StartSim(sim, "c.img"));
        const QByteArray before = ReadAll(Path("c.img"));
        const CliRun r =
            RunCli({QStringLiteral("set"), QStringLiteral("--port"), sim.Port(), assignment});
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refused command must leave the whole image alone, not just the field that it named.
        QCOMPARE(ReadAll(Path("c.img")), before);
    }

    // After a change of the DAC mode the calibration must fit the new mode,
    // unless it is absent: the window's check, with its words.
    void calibrationFitsTheMode_data()
    {
        QTest::addColumn<bool>("calibrated"); // at 4 and 20 mA before the command
        QTest::addColumn<QStringList>("assignments");
        QTest::addColumn<int>("status");
        // The mode expected in the converter afterwards. A refused row expects 5, the mode that
        // the unit had before.
        QTest::addColumn<int>("mode");
        // The stored low value 4 was right for mode 5 but lies outside the -0.50 to 0.50 that mode
        // 0 allows, so the change of mode alone is refused.
        QTest::newRow("4/20, mode 0") << true << QStringList{QStringLiteral("DacMode=0")} << 3 << 5;
        // The new mode and its calibration come in one command and are judged together: 0,01 lies
        // within -0.50 to 0.50 and 4,99 within 4.50 to 5.50.
        QTest::newRow("4/20, mode 0 and a calibration that fits")
            << true
            << QStringList{QStringLiteral("DacMode=0"), QStringLiteral("DacCalLow=0,01"),
                           QStringLiteral("DacCalHigh=4,99")}
            << 0 << 0;
        // The low value now fits, but the high one is still the stored 20, far above 5.50, so the
        // refusal names DacCalHigh.
        QTest::newRow("4/20, mode 0 and only the low value")
            << true << QStringList{QStringLiteral("DacMode=0"), QStringLiteral("DacCalLow=0")} << 3
            << 5;
        QTest::newRow("4/20, mode 5") << true << QStringList{QStringLiteral("DacMode=5")} << 0 << 5;
        // With no calibration stored there is nothing to compare with the new mode, and the change
        // goes through.
        QTest::newRow("absent, mode 0")
            << false << QStringList{QStringLiteral("DacMode=0")} << 0 << 0;
        QTest::newRow("absent, mode 3")
            << false << QStringList{QStringLiteral("DacMode=3")} << 0 << 3;
    }
    void calibrationFitsTheMode()
    {
        QFETCH(bool, calibrated);
        QFETCH(QStringList, assignments);
        QFETCH(int, status);
        QFETCH(int, mode);
        CSimProcess sim;
        QVERIFY(StartSim(sim, "m.img"));
        // Calibrated by a command of its own while the unit is in mode 5, where 4 and 20 are the
        // nominal ends. In the tested command they are then values already stored.
        if (calibrated)
            QCOMPARE(RunCli({QStringLiteral("set"), QStringLiteral("--port"), sim.Port(),
                             QStringLiteral("DacCalLow=4"), QStringLiteral("DacCalHigh=20")})
                         .status,
                     0);
        const QByteArray before = ReadAll(Path("m.img"));
        const CliRun r = RunCli(
            QStringList{QStringLiteral("set"), QStringLiteral("--port"), sim.Port()} + assignments);
        QCOMPARE(r.status, status);
        QCOMPARE(int(Image(Path("m.img")).DacMode()), mode);
        if (status == 0)
            return;
        // Only the refused rows get here.
        QCOMPARE(ReadAll(Path("m.img")), before);
        const QString expected =
            assignments.size() == 1
                ? QStringLiteral("Значение нижней калибровки ЦАП, для данного режима работы ЦАП, "
                                 "должно быть между -0.50 и 0.50.")
                : QStringLiteral("DacCalHigh: Значение данной калибровки ЦАП должно быть между "
                                 "4.50 и 5.50");
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
    }

    void decimalComma()
    {
        CSimProcess sim;
        QVERIFY(StartSim(sim, "d.img"));
        // The comma counts as a decimal separator: 0,5 is stored as 0.5 and 12,5 as 12.5. A number
        // with both a comma and a point is refused in badInput.
        const CliRun r =
            RunCli({QStringLiteral("set"), QStringLiteral("--port"), sim.Port(),
                    QStringLiteral("LpfTimeConst=0,5"), QStringLiteral("RangeLow=12,5")});
        QCOMPARE(r.status, 0);
        QCOMPARE(Image(Path("d.img")).LpfTimeConst(), 0.5f);
        QCOMPARE(Image(Path("d.img")).RangeLow(), 12.5f);
    }

    void boundsPass()
    {
        CSimProcess sim;
        QVERIFY(StartSim(sim, "p.img"));
        // The limits themselves are allowed: 1360, -200, 320 and 2.4 all pass. The low end of the
        // range may lie above the high end, and the alarm level may be negative.
        const CliRun r = RunCli({QStringLiteral("set"), QStringLiteral("--port"), sim.Port(),
                                 QStringLiteral("RangeLow=1360"), QStringLiteral("RangeHigh=-200"),
                                 QStringLiteral("LpfTimeConst=320"), QStringLiteral("DacAlarm=-5"),
                                 QStringLiteral("DacCalLow=2.4")});
        QCOMPARE(r.status, 0);
        const CParamDravo img = Image(Path("p.img"));
        QCOMPARE(img.RangeLow(), 1360.0f);
        QCOMPARE(img.DacAlarm(), -5.0f);
        // One calibration value given on an uncalibrated unit: the other starts at its nominal end.
        QCOMPARE(img.DacCalLow(), 2.4f);
        QCOMPARE(img.DacCalHigh(), 20.0f);
    }

    void bandTooSmallIsWrittenAsZero()
    {
        CSimProcess sim;
        QVERIFY(StartSim(sim, "z.img"));
        // A band that is too small is no error, unlike one that is too large: the command
        // succeeds, warns on standard error and stores 0 in place of 1.5.
        const CliRun r = RunCli({QStringLiteral("set"), QStringLiteral("--port"), sim.Port(),
                                 QStringLiteral("PeakFilterBand=1.5")});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.contains(QStringLiteral("Фильтр будет отключен!")), qPrintable(r.err));
        QCOMPARE(Image(Path("z.img")).PeakFilterBand(), 0.0f);
    }

    void sensorTakesTheTemplate()
    {
        CSimProcess sim;
        QVERIFY(StartSim(sim, "s.img", {QStringLiteral("--sensor"), QStringLiteral("0")}));
        // Gives the unit settings to recognise afterwards, so that values kept by the sensor
        // change can be told from values that the template brings. The calibration 0.5 and 19.5 is
        // chosen to suit mode 6, whose range is 0 to 20 mA.
        QCOMPARE(RunCli({QStringLiteral("set"), QStringLiteral("--port"), sim.Port(),
                         QStringLiteral("DacMode=6"), QStringLiteral("LpfTimeConst=9"),
                         QStringLiteral("DacCalLow=0.5"), QStringLiteral("DacCalHigh=19.5"),
                         QStringLiteral("DacAlarm=1")})
                     .status,
                 0);
        const CParamDravo before = Image(Path("s.img"));
        const CliRun r = RunCli(
            {QStringLiteral("sensor"), QStringLiteral("--port"), sim.Port(), QStringLiteral("7")});
        QCOMPARE(r.status, 0);
        const CParamDravo after = Image(Path("s.img"));
        const QByteArray tmpl =
            ReadAll(CSimProcess::BinDir() + QStringLiteral("/ImgEEPROM/TcplK.dat"));
        // The loop below indexes the template up to the image size, so a missing or short file has
        // to stop the test here.
        QCOMPARE(tmpl.size(), 512);
        for (int i = 0; i < CParamDravo::Size; ++i) {
            // The ranges include both ends: 28 bytes from 92, 5 bytes from 143 and 360 bytes from
            // 152 to the end. The other 119 of the 512 bytes must stay as they were in the unit.
            const bool fromTemplate = (i >= 92 && i <= 119) || (i >= 143 && i <= 147) || i >= 152;
            const quint8 expected = fromTemplate ? quint8(tmpl[i]) : before.m_Data[i];
            QVERIFY2(after.m_Data[i] == expected, qPrintable(QString::number(i)));
        }
        // The same rule seen through the fields: the settings made above outlive the change of
        // sensor.
        QCOMPARE(after.DacMode(), quint8(6));
        QCOMPARE(after.LpfTimeConst(), 9.0f);
        QCOMPARE(after.DacCalLow(), 0.5f);
        QCOMPARE(after.DacAlarm(), 1.0f);
    }

    void rejectedBlock()
    {
        CSimProcess sim;
        // The simulator refuses one block and names versions 300 and 7 in doing so. The message
        // must show these two numbers, which proves that they were taken from the refusal.
        QVERIFY(StartSim(sim, "j.img",
                         {QStringLiteral("--reject-block"), QStringLiteral("3"),
                          QStringLiteral("--reject-versions"), QStringLiteral("300,7")}));
        const CliRun r = RunCli({QStringLiteral("set"), QStringLiteral("--port"), sim.Port(),
                                 QStringLiteral("DacAlarm=5")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral(
                     "Ошибка записи параметров! Версия прибора: 300. Версия загрузчика: 7.")),
                 qPrintable(r.err));
    }

    void converterFaults_data()
    {
        // The rows let the exchange get further each time: no answer at all, versions but no
        // image, then a loss during the write. Writing starts at request 79, so 82 is the fourth
        // block. Its retry, 83, is dropped as well, because a single lost request would be made
        // good by the retry.
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("message");
        QTest::newRow("silent") << QStringList{QStringLiteral("--silent")}
                                << QStringLiteral("Ошибка чтения версий прибора и загрузчика.");
        QTest::newRow("answers versions only")
            << QStringList{QStringLiteral("--mute-reads")}
            << QStringLiteral("Ошибка чтения образа EEPROM прибора.");
        // Requests 1..65 read the unit, 66..78 make sure it is still the same one (versions
        // and 12 blocks); 82 and 83 are the fourth block write and its retry.
        QTest::newRow("stops answering while written")
            << QStringList{QStringLiteral("--drop-request"), QStringLiteral("82"),
                           QStringLiteral("--drop-request"), QStringLiteral("83")}
            << QStringLiteral("Ошибка записи образа EEPROM прибора.");
    }
    void converterFaults()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, message);
        CSimProcess sim;
        QVERIFY(StartSim(sim, "f.img", simArgs));
        const CliRun r = RunCli({QStringLiteral("set"), QStringLiteral("--port"), sim.Port(),
                                 QStringLiteral("DacAlarm=5")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A write that broke off must not also report that the settings were stored.
        QVERIFY(!r.err.contains(QStringLiteral("Новые настройки записаны")));
    }

    // A refusal that needs no image comes before the port is opened: the
    // trace is never made (not one request), the converter is as it was, the
    // message says that nothing was written, and --json gets it on stdout.
    void refusedBeforeAnyRequest_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString set = QStringLiteral("set");
        const QString port = QStringLiteral("--port");
        const QString p = QStringLiteral("@PORT@");
        QTest::newRow("alarm level") << QStringList{set, port, p, QStringLiteral("DacAlarm=30")}
                                     << 3 << "не более 24! Ничего не записано.";
        QTest::newRow("low-pass time constant")
            << QStringList{set, port, p, QStringLiteral("LpfTimeConst=400")} << 3
            << "между 0 и 320 секунд! Ничего не записано.";
        QTest::newRow("DAC mode no converter has")
            << QStringList{set, port, p, QStringLiteral("DacMode=9")} << 3
            << "Режим работы ЦАП 9 не поддерживается прибором (допустимы: 0 (Униполярный 0 - 5 В), "
               "1 (Униполярный 0 - 10 В), 2 (Биполярный -5 - +5 В), 3 (Биполярный -10 - +10 В), "
               "5 (Ток 4 - 20 мА), 6 (Ток 0 - 20 мА)). Ничего не записано.";
        QTest::newRow("DAC mode 4") << QStringList{set, port, p, QStringLiteral("dacmode=4")} << 3
                                    << "Режим работы ЦАП 4 не поддерживается";
        QTest::newRow("cold junction 2")
            << QStringList{set, port, p, QStringLiteral("ColdJunction=2")} << 2
            << "set: ColdJunction: 0 (Не учитывать) или 1 (Учитывать). Ничего не записано.";
        QTest::newRow("unknown field, the names listed")
            << QStringList{set, port, p, QStringLiteral("Lpf=3")} << 2
            << "set: неизвестное поле Lpf (поля: RangeLow, RangeHigh, DacAlarm, DacMode, "
               "ColdJunction, PeakFilterBand, LpfTimeConst, DacCalLow, DacCalHigh). Ничего не "
               "записано.";
        // Both checks need no converter (a limit would: its check comes first
        // and needs the sensor, so that it is left until the read).
        QTest::newRow("a name in any case reaches its check")
            << QStringList{set, port, p, QStringLiteral("lpftimeconst=10"),
                           QStringLiteral("DACALARM=30")}
            << 3 << "не более 24!";
        QTest::newRow("sensor that the catalog lacks")
            << QStringList{QStringLiteral("sensor"), port, p, QStringLiteral("36")} << 2
            << "Ничего не записано.";
        QTest::newRow("read --out into a missing folder")
            << QStringList{QStringLiteral("read"), port, p, QStringLiteral("--out"),
                           QStringLiteral("/nonexistent-dir/x.img")}
            << 2 << "/nonexistent-dir/x.img";
        QTest::newRow("record --out into a missing folder")
            << QStringList{QStringLiteral("record"), QStringLiteral("port:@PORT@"),
                           QStringLiteral("--out"), QStringLiteral("/nonexistent-dir/x.pdf")}
            << 2 << "/nonexistent-dir/x.pdf";
    }
    void refusedBeforeAnyRequest()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        CSimProcess sim;
        QVERIFY(StartSim(sim, "pre.img"));
        const QByteArray before = ReadAll(Path("pre.img"));
        const QString trace = Path("pre.trace");
        QFile::remove(trace);
        args.replaceInStrings(QStringLiteral("@PORT@"), sim.Port());
        const CliRun r =
            RunCli(QStringList{QStringLiteral("--json"), QStringLiteral("--trace"), trace} + args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(!QFile::exists(trace), qPrintable(QString::fromUtf8(ReadAll(trace))));
        QCOMPARE(ReadAll(Path("pre.img")), before);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value(QStringLiteral("status")).toInt(), status);
        // The message is the last line (Qt may warn about its runtime folder first).
        QCOMPARE(o.value(QStringLiteral("error")).toString(),
                 r.err.trimmed().split(QLatin1Char('\n')).last());
    }
};

// The tests start processes and open no windows, so a core application is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestCliDevice)
#include "tst_cli_device.moc"
