// dravo-cli on image files: diff, and set/sensor changing a file instead of a converter.

#include "support/CliProcess.h"
#include "support/ImageBytes.h"

#include "model/ParamDravo.h"
#include "store/BackupStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs dravo-cli as a child process and checks its exit status, its output and the bytes it leaves
// on disk. Most tests start from UnitImage(), change a few fields, write the result into one
// shared temporary directory, run a command there, then read the files back. Tests that need a
// converter start a simulator process and reach it through its port. The expected statuses are 0
// for success or equal images, 1 for images that differ, 2 for input that cannot be used and 3 for
// a change the image's own limits refuse. The tests write or have the simulator save the images
// they use, so none depends on another having run first.
const QString kTemplates = QStringLiteral(DRAVO_BIN_DIR "/ImgEEPROM/");

// The demo template of sensor 7 (thermocouple K, -200..1360 °C) as a
// converter would hold it: every DAC mode permitted, a calibration, a unit
// of its own in the device bytes.
CParamDravo UnitImage()
{
    // Builds a fresh image on every call, so callers can change their copy and still compare with
    // another UnitImage(). If the template is shorter than one image the copy is skipped, which
    // keeps memcpy inside the buffer; the setters then work on a default-constructed object.
    CParamDravo p;
    const QByteArray t = ReadAll(kTemplates + QStringLiteral("TcplK.dat"));
    if (t.size() >= CParamDravo::Size)
        memcpy(p.data(), t.constData(), CParamDravo::Size);
    // Limits 0 to 6 leave room for the mode changes made below. Mode 5 is the 4 - 20 mA output, so
    // a calibration of 4 and 20 fits it exactly; tests that change the mode must keep that pair in
    // mind.
    p.SetDacModeMin(0);
    p.SetDacModeMax(6);
    p.SetDacMode(5);
    p.SetDacCalLow(4);
    p.SetDacCalHigh(20);
    p.SetDacAlarm(22);
    p.SetLpfTimeConst(1);
    // Bytes 0 to 15 become 0xA0 to 0xAF. They all differ, so a command that clears, shifts or
    // replaces them with template bytes shows up in a comparison.
    for (int i = 0; i < 16; ++i)
        p.SetByte(i, quint8(0xA0 + i));
    return p;
}

} // namespace

// QTest::addColumn and QFETCH carry the images through QVariant, which needs the type declared to
// the meta-type system. The macro has to stand at global scope and before the first use.
Q_DECLARE_METATYPE(CParamDravo)

class TestCliFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    // The directory belongs to the test object and is shared by all its tests, so names such as
    // a.img and f.img are reused. Write a file before relying on what it holds.
    QString Path(const char* name) const { return m_Dir.filePath(QLatin1String(name)); }

private slots:
    // Every row holds the second image and the exact lines diff should print; the first image is
    // always UnitImage(). Resetting p to a before each change keeps the differences of one row out
    // of the next.
    void diffShowsEachField_data()
    {
        QTest::addColumn<CParamDravo>("b");
        QTest::addColumn<QStringList>("lines");
        const CParamDravo a = UnitImage();
        QTest::newRow("equal") << a << QStringList{QStringLiteral("Образы совпадают.")};
        CParamDravo p = a;
        p.SetRangeHigh(1000);
        QTest::newRow("float with unit")
            << p << QStringList{QStringLiteral("RangeHigh:      1360 °C -> 1000 °C")};
        p = a;
        p.SetColdJunction(0);
        QTest::newRow("cold junction")
            << p
            << QStringList{QStringLiteral("ColdJunction:   1 (Учитывать) -> 0 (Не учитывать)")};
        p = a;
        p.SetDacMode(6);
        QTest::newRow("mode") << p
                              << QStringList{QStringLiteral(
                                     "DacMode:        5 (Ток 4 - 20 мА) -> 6 (Ток 0 - 20 мА)")};
        p = a;
        // The nearest float is one step above 1 and prints as 1 with six digits. The output has to
        // use enough digits to tell the two values apart, or the line would read "1 -> 1".
        p.SetLpfTimeConst(1.0000001f);
        QTest::newRow("floats that read the same at 6 digits")
            << p << QStringList{QStringLiteral("LpfTimeConst:   1 сек. -> 1.0000001 сек.")};
        p = a;
        // All bits set is how the image marks a calibration as unset. As a float this pattern is a
        // NaN, so it is stored raw rather than through the float setter.
        p.SetRaw32(CParamDravo::OffDacCalLow, 0xFFFFFFFFu);
        QTest::newRow("unset calibration")
            << p << QStringList{QStringLiteral("DacCalLow:      4 мА -> не задана")};
        p = a;
        // Byte 3 lies in the device's own bytes and goes from 0xA3 to 0, while 300 and 301 belong
        // to no named field. The two kinds are reported on separate lines, and neighbouring
        // offsets are joined into a range.
        p.SetByte(3, 0);
        p.SetByte(300, 7);
        p.SetByte(301, 7);
        QTest::newRow("bytes without a field")
            << p
            << QStringList{QStringLiteral("Собственные байты прибора различаются: 3"),
                           QStringLiteral("Прочие байты различаются: 300-301")};
    }
    void diffShowsEachField()
    {
        QFETCH(CParamDravo, b);
        QFETCH(QStringList, lines);
        WriteAll(Path("a.img"), Bytes(UnitImage()));
        WriteAll(Path("b.img"), Bytes(b));
        const CliRun r = RunCli({QStringLiteral("diff"), Path("a.img"), Path("b.img")});
        // The status follows from the images themselves, so a script can test for equality without
        // reading the text.
        QCOMPARE(r.status, b == UnitImage() ? 0 : 1);
        // Skipping empty parts drops the one left after the final newline. The whole list is
        // compared, so an extra reported field fails the row just as a missing one does.
        QCOMPARE(QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    }

    void diffJson()
    {
        CParamDravo b = UnitImage();
        b.SetRangeLow(-50.5f);
        // DacMode is changed second but expected last below: the order of the report does not
        // follow the order of the edits.
        b.SetDacMode(3);
        b.SetRaw32(CParamDravo::OffDacCalLow, 0xFFFFFFFFu);
        b.SetDacCalHigh(10);
        WriteAll(Path("a.img"), Bytes(UnitImage()));
        WriteAll(Path("b.img"), Bytes(b));
        const CliRun r = RunCli(
            {QStringLiteral("diff"), Path("a.img"), Path("b.img"), QStringLiteral("--json")});
        QCOMPARE(r.status, 1);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        // The default of true makes a missing "equal" key fail, since it would otherwise read as
        // false and pass.
        QCOMPARE(o.value(QStringLiteral("equal")).toBool(true), false);
        const QJsonArray d = o.value(QStringLiteral("differences")).toArray();
        QStringList names;
        for (const QJsonValue& v : d)
            names << v.toObject().value(QStringLiteral("field")).toString();
        // This check also guards the indexing that follows: QCOMPARE leaves the test on failure,
        // so d[0] to d[3] are used only when exactly these four entries exist.
        QCOMPARE(names, (QStringList{QStringLiteral("RangeLow"), QStringLiteral("DacCalLow"),
                                     QStringLiteral("DacCalHigh"), QStringLiteral("DacMode")}));
        const QJsonObject low = d[0].toObject();
        QCOMPARE(low.value(QStringLiteral("a")).toDouble(), -200.0);
        QCOMPARE(low.value(QStringLiteral("b")).toDouble(), -50.5);
        QCOMPARE(low.value(QStringLiteral("unitA")).toString(), QStringLiteral("°C"));
        // Unset is null; the calibration's unit follows each image's DAC mode.
        QVERIFY(d[1].toObject().value(QStringLiteral("b")).isNull());
        const QJsonObject cal = d[2].toObject();
        QCOMPARE(cal.value(QStringLiteral("a")).toDouble(), 20.0);
        QCOMPARE(cal.value(QStringLiteral("b")).toDouble(), 10.0);
        // Image a is in mode 5, a current output, and image b in mode 3, a voltage output. The
        // same field therefore carries mA on one side and V on the other, and 20 -> 10 would
        // mislead without both units.
        QCOMPARE(cal.value(QStringLiteral("unitA")).toString(), QStringLiteral("мА"));
        QCOMPARE(cal.value(QStringLiteral("unitB")).toString(), QStringLiteral("В"));
        QCOMPARE(d[3].toObject().value(QStringLiteral("b")).toInt(), 3);
        QCOMPARE(d[3].toObject().value(QStringLiteral("nameB")).toString(),
                 QStringLiteral("Биполярный -10 - +10 В"));
        QCOMPARE(o.value(QStringLiteral("otherBytes")).toArray().size(), 0);
    }

    // Only paths are built here, as the data function runs before diffErrors() writes good.img and
    // short. The names "no" and "tty" must stay unused by the other tests, because their rows rely
    // on nothing being there.
    void diffErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        const QString good = m_Dir.filePath(QStringLiteral("good.img"));
        QTest::newRow("one image") << QStringList{good};
        QTest::newRow("three images") << QStringList{good, good, good};
        QTest::newRow("missing file") << QStringList{good, m_Dir.filePath(QStringLiteral("no"))};
        QTest::newRow("short file") << QStringList{m_Dir.filePath(QStringLiteral("short")), good};
        QTest::newRow("no converter")
            << QStringList{QStringLiteral("port:") + m_Dir.filePath(QStringLiteral("tty")), good};
        QTest::newRow("unknown option") << QStringList{good, good, QStringLiteral("--bogus")};
    }
    void diffErrors()
    {
        QFETCH(QStringList, args);
        WriteAll(Path("good.img"), Bytes(UnitImage()));
        WriteAll(Path("short"), QByteArray(100, '\0'));
        const CliRun r = RunCli(QStringList{QStringLiteral("diff")} + args);
        // Status 2 keeps a failed comparison apart from 1, which means the images were compared
        // and differ. Standard output stays empty so that an error cannot be taken for a result.
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
    }

    // A converter against the file read from it, then against a changed file.
    void diffWithAConverter()
    {
        // The simulator has to outlive both runs, since each opens its port anew. It saves its
        // image to sim.img, which gives a file to compare the port against.
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--save"), Path("sim.img")}));
        const QString port = QStringLiteral("port:") + sim.Port();
        // Reading a converter would otherwise leave a copy in the backup store, so the store is
        // switched off for these runs.
        const QStringList diff{QStringLiteral("--no-backup"), QStringLiteral("diff")};
        CliRun r = RunCli(diff + QStringList{port, Path("sim.img")});
        QCOMPARE(r.status, 0);
        CParamDravo changed;
        memcpy(changed.data(), ReadAll(Path("sim.img")).constData(), CParamDravo::Size);
        changed.SetPeakFilterBand(changed.PeakFilterBand() + 1);
        WriteAll(Path("changed.img"), Bytes(changed));
        // The port is now the second argument, after being the first above, so both positions are
        // covered.
        r = RunCli(diff + QStringList{Path("changed.img"), port});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.startsWith("PeakFilterBand:"), r.out.constData());
    }

    void historyListsTheCopies()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--save"), Path("h.img")}));
        // A store inside the temporary directory keeps the copies apart from the user's own and
        // starts empty, which the exact list of two copies below depends on.
        const QStringList store{QStringLiteral("--backup-dir"), Path("copies")};
        QCOMPARE(RunCli(store +
                        QStringList{QStringLiteral("read"), QStringLiteral("--port"), sim.Port()})
                     .status,
                 0);
        QCOMPARE(RunCli(store + QStringList{QStringLiteral("set"), QStringLiteral("--port"),
                                            sim.Port(), QStringLiteral("DacAlarm=3")})
                     .status,
                 0);
        CParamDravo image;
        // Taken after the set, so this is the image with DacAlarm already changed. The copy made
        // before the write must still carry the same unit, which means the fingerprint does not
        // depend on that field.
        memcpy(image.data(), ReadAll(Path("h.img")).constData(), CParamDravo::Size);
        const QString unit = UnitFingerprint(image);

        // Oldest first: the read (set's own read found the same bytes and kept
        // only its time), the write it proved.
        CliRun r = RunCli(store + QStringList{QStringLiteral("--json"), QStringLiteral("history")});
        QCOMPARE(r.status, 0);
        const QJsonArray copies =
            QJsonDocument::fromJson(r.out).object().value(QStringLiteral("copies")).toArray();
        QStringList origins;
        for (const QJsonValue& v : copies) {
            const QJsonObject c = v.toObject();
            // seenLast is present only on a copy whose bytes were met again, so the suffix folds
            // origin and repeat into one string per copy.
            origins << c.value(QStringLiteral("origin")).toString() +
                           (c.value(QStringLiteral("seenLast")).isString() ? "+seen" : "");
            QCOMPARE(c.value(QStringLiteral("unit")).toString(), unit);
            QCOMPARE(c.value(QStringLiteral("SensorIndex")).toInt(), 7);
        }
        QCOMPARE(origins, (QStringList{QStringLiteral("read+seen"), QStringLiteral("written")}));
        const QString last = copies.last().toObject().value(QStringLiteral("file")).toString();
        // The newest copy must equal what the simulator saved after the write, byte for byte.
        QCOMPARE(ReadAll(last), ReadAll(Path("h.img")));

        r = RunCli(store + QStringList{QStringLiteral("history"), QStringLiteral("--unit"), unit});
        QCOMPARE(r.status, 0);
        const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(QStringLiteral("снова прочитана ")), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(unit) && lines[1].contains(QStringLiteral("записана")) &&
                     !lines[1].contains(QStringLiteral("снова")) && lines[1].endsWith(last),
                 qPrintable(lines[1]));

        // A unit that has no copies, or a name that is a path, is an error.
        for (const QString& other : {QStringLiteral("0123456789ab"), QStringLiteral("..")})
            QCOMPARE(RunCli(store +
                            QStringList{QStringLiteral("history"), QStringLiteral("--unit"), other})
                         .status,
                     2);
        // With the store switched off there is nothing to list, and that is reported as an error
        // rather than as an empty history.
        QCOMPARE(RunCli({QStringLiteral("--no-backup"), QStringLiteral("history")}).status, 2);
    }

    void setFileChangesOnlyTheField()
    {
        WriteAll(Path("f.img"), Bytes(UnitImage()));
        // The new mode 6 is 0 - 20 mA, so the calibration is moved to 0 and 20 in the same
        // command. DacCalHigh is already 20 and needs no line in the expected image; comparing
        // whole files shows that nothing else moved.
        const CliRun r = RunCli({QStringLiteral("set"), QStringLiteral("--file"), Path("f.img"),
                                 QStringLiteral("LpfTimeConst=2,5"), QStringLiteral("DacMode=6"),
                                 QStringLiteral("DacCalLow=0"), QStringLiteral("DacCalHigh=20")});
        QCOMPARE(r.status, 0);
        CParamDravo expected = UnitImage();
        expected.SetLpfTimeConst(2.5f);
        expected.SetDacMode(6);
        expected.SetDacCalLow(0);
        QCOMPARE(ReadAll(Path("f.img")), Bytes(expected));
    }

    // In a decimal-comma locale for real: the comma is read, and the file
    // holds 0.5, never 0 or 5.
    void commaInACommaLocale()
    {
        WriteAll(Path("comma.img"), Bytes(UnitImage()));
        // The process is started directly so that the locale can be set for the child alone.
        // LC_ALL takes precedence over LANG and the other LC_ variables inherited from the system.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        p.setProcessEnvironment(env);
        p.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                {QStringLiteral("set"), QStringLiteral("--file"), Path("comma.img"),
                 QStringLiteral("LpfTimeConst=0,5")});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QCOMPARE(Image(Path("comma.img")).LpfTimeConst(), 0.5f);
    }

    // Every refusal leaves the file byte for byte as it was.
    void setFileRefused_data()
    {
        QTest::addColumn<CParamDravo>("image");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        const CParamDravo unit = UnitImage();
        QTest::newRow("range outside the sensor")
            << unit << QStringList{QStringLiteral("RangeHigh=5000")} << 3;
        CParamDravo modes = unit;
        // The file now permits modes 5 to 6 only, so a request for 3 falls below its minimum.
        modes.SetDacModeMin(5);
        QTest::newRow("mode the file does not permit")
            << modes << QStringList{QStringLiteral("DacMode=3")} << 3;
        // Only the mode is given, so the stored calibration of 4 and 20 stays and is judged
        // against mode 0. The check is on the resulting image, not just on the field named in the
        // command.
        QTest::newRow("calibration outside the mode")
            << unit << QStringList{QStringLiteral("DacMode=0")} << 3;
        CParamDravo unknown = unit;
        // DacAlarm=3 is an ordinary value, but the limits come from the sensor's catalog entry,
        // and type 200 has none. The change is refused rather than made unchecked.
        unknown.SetSensorType(200);
        QTest::newRow("sensor not in the catalog")
            << unknown << QStringList{QStringLiteral("DacAlarm=3")} << 3;
        // Text that does not parse gives 2, while a number that parses but is not allowed gives 3.
        // The trailing x must not be dropped to leave a valid 3.
        QTest::newRow("not a number") << unit << QStringList{QStringLiteral("DacAlarm=3x")} << 2;
        QTest::newRow("with --port too")
            << unit
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/null"),
                           QStringLiteral("DacAlarm=3")}
            << 2;
    }
    void setFileRefused()
    {
        QFETCH(CParamDravo, image);
        QFETCH(QStringList, args);
        QFETCH(int, status);
        WriteAll(Path("f.img"), Bytes(image));
        const CliRun r = RunCli(
            QStringList{QStringLiteral("set"), QStringLiteral("--file"), Path("f.img")} + args);
        QCOMPARE(r.status, status);
        QVERIFY(!r.err.isEmpty());
        // Compared even for the rows that fail early, so a file that was opened and partly
        // rewritten before the refusal would be caught.
        QCOMPARE(ReadAll(Path("f.img")), Bytes(image));
    }

    // A file that is not one image is neither taken nor cut short.
    void fileOfAnotherSize_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("set") << QStringList{QStringLiteral("set"), QStringLiteral("DacAlarm=3")};
        QTest::newRow("sensor") << QStringList{QStringLiteral("sensor"), QStringLiteral("0")};
    }
    void fileOfAnotherSize()
    {
        QFETCH(QStringList, command);
        // One image is 512 bytes, so 88 more make the 600 that the error message has to name. The
        // filler is not zero, which makes a lost or rewritten tail visible.
        QByteArray bytes = Bytes(UnitImage()) + QByteArray(88, 'x');
        WriteAll(Path("long.img"), bytes);
        const CliRun r = RunCli(command + QStringList{QStringLiteral("--file"), Path("long.img")});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("600")), qPrintable(r.err));
        QCOMPARE(ReadAll(Path("long.img")), bytes);
    }

    // Changes the file from sensor 7 to sensor 0 and checks what must survive. IsDeviceOwned()
    // decides which offsets belong to the unit, so the test follows that rule instead of repeating
    // a list; a failure names the offset. The output mode and filter time are checked apart, as
    // settings that also outlast a change of sensor.
    void sensorFileKeepsTheUnitsOwnBytes()
    {
        const CParamDravo before = UnitImage();
        WriteAll(Path("f.img"), Bytes(before));
        const CliRun r = RunCli({QStringLiteral("--json"), QStringLiteral("sensor"),
                                 QStringLiteral("--file"), Path("f.img"), QStringLiteral("0")});
        QCOMPARE(r.status, 0);
        QCOMPARE(
            QJsonDocument::fromJson(r.out).object().value(QStringLiteral("SensorIndex")).toInt(),
            0);
        CParamDravo after;
        memcpy(after.data(), ReadAll(Path("f.img")).constData(), CParamDravo::Size);
        for (int i = 0; i < CParamDravo::Size; ++i)
            if (IsDeviceOwned(i))
                QVERIFY2(after.Byte(i) == before.Byte(i), qPrintable(QString::number(i)));
        QCOMPARE(after.DacMode(), before.DacMode());
        QCOMPARE(after.LpfTimeConst(), before.LpfTimeConst());
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include must follow
// the class, because Q_OBJECT is used in a source file here and not in a header.
QTEST_GUILESS_MAIN(TestCliFiles)
#include "tst_cli_files.moc"
