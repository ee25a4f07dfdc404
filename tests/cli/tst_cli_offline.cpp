#include "CliInProcess.h"

#include "cli/CliContext.h"
#include "cli/ProvisionDisplay.h"
#include "cli/ProvisionReport.h"
#include "model/Language.h"
#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"
#include "store/BackupStore.h"
#include "support/ImageBytes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// DRAVO_BIN_DIR has to be a macro that expands to a string literal, because the path is formed by
// joining adjacent literals at compile time.
const QString kTemplates = QStringLiteral(DRAVO_BIN_DIR "/ImgEEPROM/");

} // namespace

class TestCliOffline : public QObject
{
    Q_OBJECT
private slots:
    // A report field that a spreadsheet would run as a formula goes in as
    // text; numbers stay numbers, and quoting still works.
    void csvFieldsAreNeverFormulas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("formula") << "=1+1"
                                 << "\"'=1+1\"";
        QTest::newRow("plus") << "+cmd"
                              << "\"'+cmd\"";
        QTest::newRow("minus") << "-x"
                               << "\"'-x\"";
        QTest::newRow("at") << "@a"
                            << "\"'@a\"";
        QTest::newRow("tab") << "\tx"
                             << "\"'\tx\"";
        QTest::newRow("carriage return") << "\rx"
                                         << "\"'\rx\"";
        QTest::newRow("negative number") << "-12.5"
                                         << "-12.5";
        QTest::newRow("plain") << "Термопара ТХА (K)"
                               << "Термопара ТХА (K)";
        QTest::newRow("comma and quote") << "a,\"b\""
                                         << "\"a,\"\"b\"\"\"";
        QTest::newRow("formula with a quote") << "=\"x\""
                                              << "\"'=\"\"x\"\"\"";
        QTest::newRow("empty") << ""
                               << "";
    }
    // Text that a device or a file chose never reaches the terminal raw:
    // control characters are escaped, the rest stays.
    void outsideTextIsPrintable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("escape sequence") << "\x1b[2Jname"
                                         << "\\x1b[2Jname";
        QTest::newRow("bell") << "a\ab"
                              << "a\\x07b";
        QTest::newRow("C1 introducer") << QString(QChar(0x9B)) + "31m"
                                       << "\\x9b31m";
        QTest::newRow("delete") << "x\x7f"
                                << "x\\x7f";
        QTest::newRow("carriage return") << "ok\rFAIL"
                                         << "ok\\x0dFAIL";
        QTest::newRow("markup, Cyrillic, line feed and tab stay") << "<b>Порт</b>\n\t1"
                                                                  << "<b>Порт</b>\n\t1";
        // The invisible ones that turn a line around or hide a letter.
        QTest::newRow("right-to-left override")
            << QStringLiteral("bench\u202E1-tset") << "bench\\u202e1-tset";
        QTest::newRow("isolates") << QStringLiteral("\u2066a\u2069") << "\\u2066a\\u2069";
        QTest::newRow("zero-width space and joiner")
            << QStringLiteral("ad\u200Bmin\u200D") << "ad\\u200bmin\\u200d";
        QTest::newRow("byte-order mark") << QStringLiteral("\uFEFFname") << "\\ufeffname";
    }
    void outsideTextIsPrintable()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(Printable(text), shown);
    }

    // A port listed under a name that holds an escape sequence, and a
    // catalog name that holds one and a "%3": printed escaped, as text.
    void listingsShowOutsideNamesEscaped()
    {
        QTemporaryDir dir;
        const QString port = dir.filePath(QStringLiteral("tty\x1b]0;owned\x07"));
        WriteAll(port, QByteArray("not a port"));
        CliRun r = RunCliHere({QStringLiteral("--ports"), dir.filePath(QStringLiteral("tty*")),
                               QStringLiteral("ports")});
        QCOMPARE(r.status, 0);
        QVERIFY(!r.out.contains('\x1b') && !r.out.contains('\x07'));
        QVERIFY2(r.out.contains("tty\\x1b]0;owned\\x07"), r.out.constData());

        // The built-in table as a UTF-8 file, with record 5's name planted.
        SensorCatalog sensors;
        FillDefaultSensors(sensors);
        sensors[5].Name = QStringLiteral("Датчик\x1b[2J") + QChar(0x9B) + QStringLiteral("%3");
        QByteArray file;
        for (const tagSTSENSORS& s : sensors)
            file += (QStringList{s.Name, s.ImageFile, QString::number(s.SensorClass),
                                 QString::number(s.SensorType), s.Unit, QString::number(s.LimitLow),
                                 QString::number(s.LimitHigh)}
                         .join(u'\n') +
                     u'\n')
                        .toUtf8();
        WriteAll(dir.filePath(QStringLiteral("Sensors.dat")), file);
        r = RunCliHere({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("catalog")});
        QCOMPARE(r.status, 0);
        const QString out = QString::fromUtf8(r.out);
        QVERIFY(!out.contains(QChar(0x1B)) && !out.contains(QChar(0x9B)));
        QVERIFY2(out.contains(QStringLiteral("Датчик\\x1b[2J\\x9b%3")), qPrintable(out));
    }

    // A pattern that matches the user's own terminal, the console or the
    // virtual consoles lists them as what they are; none is opened.
    void terminalsAreNoSerialPorts_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* path : {"/dev/tty", "/dev/console", "/dev/ptmx", "/dev/tty0", "/dev/tty1"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void terminalsAreNoSerialPorts()
    {
        QFETCH(QString, path);
        if (!QFile::exists(path))
            QSKIP("this machine has no such node");
        for (const char* command : {"ports", "search"}) {
            const CliRun r = RunCliHere({QStringLiteral("--json"), QStringLiteral("--ports"), path,
                                         QLatin1String(command)});
            const QJsonObject port = QJsonDocument::fromJson(r.out)
                                         .object()
                                         .value(QStringLiteral("ports"))
                                         .toArray()
                                         .at(0)
                                         .toObject();
            QCOMPARE(port.value(QStringLiteral("state")).toString(), QStringLiteral("not-serial"));
            QCOMPARE(port.value(QStringLiteral("opened")).toBool(), false);
        }
    }

    // --trace never empties a file the command reads or writes, and a command
    // line that is refused leaves the trace file as it was.
    void traceFileIsMadeSureOfFirst_data()
    {
        // Rows without the placeholder are refused for their command line alone. There the file is
        // named by --trace only, and it still has to keep its contents.
        QTest::addColumn<QStringList>("args"); // @F@: the file that --trace names too
        QTest::newRow("write --in") << QStringList{"write", "--port", "/dev/null", "--in", "@F@"};
        QTest::newRow("set --file") << QStringList{"set", "--file", "@F@", "LpfTimeConst=2"};
        QTest::newRow("diff") << QStringList{"diff", "@F@", "port:/dev/null"};
        QTest::newRow("unknown option") << QStringList{"read", "--port", "/dev/null", "--bogus"};
        QTest::newRow("unknown command") << QStringList{"wirte", "--in", "x.img"};
    }
    void traceFileIsMadeSureOfFirst()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("unit.img"));
        // A full-size image of non-zero bytes, so that emptying the file, shortening it or filling
        // it with zeros would all show in the comparison.
        const QByteArray image(512, '\x42');
        WriteAll(file, image);
        args.replaceInStrings(QStringLiteral("@F@"), file);
        // The trace option stands in front of the arguments that get the run refused. A tool that
        // opened the trace as soon as it met the option would have emptied the file by then.
        const CliRun r = RunCliHere(QStringList{QStringLiteral("--trace"), file} + args);
        QCOMPARE(r.status, 2);
        QCOMPARE(ReadAll(file), image);
    }

    // A copy that cannot be read says so in --json, instead of looking like
    // the copy of an unknown sensor.
    void historyTellsAnUnreadableCopy()
    {
        QTemporaryDir dir;
        const CBackupStore store(dir.filePath(QStringLiteral("backups")));
        CParamDravo unit;
        QVERIFY(store.Save(unit, CBackupStore::Origin::Read));
        WriteAll(store.UnitDir(UnitFingerprint(unit)) +
                     QStringLiteral("/20261216T000000.000Z-written.img"),
                 QByteArray(100, '\0'));
        const CliRun r = RunCliHere({QStringLiteral("--backup-dir"), store.Root(),
                                     QStringLiteral("--json"), QStringLiteral("history")});
        QCOMPARE(r.status, 0);
        QList<bool> readable;
        for (const QJsonValue& c :
             QJsonDocument::fromJson(r.out).object().value(QStringLiteral("copies")).toArray())
            readable << c.toObject().value(QStringLiteral("readable")).toBool();
        QCOMPARE(readable.size(), 2);
        QCOMPARE(readable.count(false), 1);
    }

    // A damaged cell reads NaN: shown as not a number, in the language in use.
    void notANumberIsSaidSo()
    {
        QTemporaryDir dir;
        CParamDravo image;
        image.SetRaw32(CParamDravo::OffRangeLow, 0x7FC00000u); // NaN
        image.SetRaw32(CParamDravo::OffDacAlarm, 0xFFC00001u); // -NaN
        const QString file = dir.filePath(QStringLiteral("nan.img"));
        WriteAll(file, Bytes(image));
        for (const auto& [lang, word] : {std::pair{"ru", "не число"}, {"en", "not a number"}}) {
            const CliRun r = RunCliHere(
                {QStringLiteral("--lang"), QLatin1String(lang), QStringLiteral("show"), file});
            QCOMPARE(r.status, 0);
            const QString out = QString::fromUtf8(r.out);
            QVERIFY2(!out.contains(QStringLiteral("nan")), qPrintable(out));
            QCOMPARE(out.count(QString::fromUtf8(word)), 2);
        }
        Language::Install(Language::Code::Russian);
    }

    void csvFieldsAreNeverFormulas()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(ProvisionReport::CsvField(text), field);
    }

    void catalogListsTheBuiltInTable()
    {
        // The data directory holds no sensor file, so the catalog command has to fall back on the
        // table built into the program.
        QTemporaryDir empty;
        const CliRun r =
            RunCliHere({QStringLiteral("--data-dir"), empty.path(), QStringLiteral("catalog")});
        QCOMPARE(r.status, 0);
        const QStringList lines =
            QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The comparison ends the test when the count differs, so the index 30 below, the
        // thirty-first line, is in range. Empty parts were dropped, so the final line feed does
        // not count as a line.
        QCOMPARE(lines.size(), 36);
        QVERIFY(lines[30].contains(QStringLiteral("TCM W100 = 1,4260")));
    }

    void showDemoTemplate()
    {
        // Here --json follows the command and its file, while other cases put it in front; both
        // places must work.
        const CliRun r =
            RunCliHere({QStringLiteral("show"), kTemplates + QStringLiteral("TcplK.dat"),
                        QStringLiteral("--json")});
        QCOMPARE(r.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value(QStringLiteral("SensorIndex")).toInt(), 7);
        QCOMPARE(o.value(QStringLiteral("Sensor")).toString(), QStringLiteral("Термопара ТХА (K)"));
        QCOMPARE(o.value(QStringLiteral("RangeLow")).toDouble(), -200.0);
        QCOMPARE(o.value(QStringLiteral("RangeHigh")).toDouble(), 1360.0);
        QCOMPARE(o.value(QStringLiteral("ColdJunction")).toInt(), 1);
        // For these keys only their presence is required, so the values in the template may change
        // without breaking the test.
        for (const char* key :
             {"SensorClass", "SensorType", "Unit", "DacCalLow", "DacCalHigh", "DacAlarm",
              "DacModeMin", "DacModeMax", "DacMode", "PeakFilterBand", "LpfTimeConst"})
            QVERIFY2(o.contains(QLatin1String(key)), key);
    }

    void showUnknownSensorAndUnsetCalibration()
    {
        QTemporaryDir dir;
        QByteArray img(512, '\0');
        // Bytes 95 and 96 get a pair of values for which no sensor is found, which must give index
        // -1 and a null name and still end with status 0.
        img[95] = 2;
        img[96] = 5;
        // Eight bytes of 0xFF from offset 128 blank both calibration values, which must be
        // reported as null and not as numbers.
        img.replace(128, 8, QByteArray(8, '\xFF'));
        QFile f(dir.filePath(QStringLiteral("x.img")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(img);
        f.close();
        const CliRun r =
            RunCliHere({QStringLiteral("--json"), QStringLiteral("show"), f.fileName()});
        QCOMPARE(r.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value(QStringLiteral("SensorIndex")).toInt(), -1);
        // For a key that is absent, value() returns undefined, and isNull() is false for that. The
        // key must therefore be present and hold a JSON null.
        QVERIFY(o.value(QStringLiteral("Sensor")).isNull());
        QVERIFY(o.value(QStringLiteral("DacCalLow")).isNull());
        QVERIFY(o.value(QStringLiteral("DacCalHigh")).isNull());
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("what");
        QTest::newRow("missing") << QByteArray() << false << QStringLiteral("Невозможно открыть");
        QTest::newRow("short") << QByteArray(100, '\0') << true << QStringLiteral("100");
        QTest::newRow("empty") << QByteArray() << true << QStringLiteral("0");
    }
    void badFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.img"));
        // The inner block closes the file, which flushes it, before the tool opens the same path.
        // The "missing" row skips the block, so that path does not exist.
        if (create) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const CliRun r = RunCliHere({QStringLiteral("show"), path});
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        const QString err = r.err;
        // The message must name the file and the reason. For the "short" row the reason includes
        // the size found, 100.
        QVERIFY2(err.contains(path) && err.contains(what), qPrintable(err));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")};
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--bogus"), QStringLiteral("catalog")};
        QTest::newRow("show without file") << QStringList{QStringLiteral("show")};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        const CliRun r = RunCliHere(args);
        QCOMPARE(r.status, 2);
        QVERIFY(!r.err.isEmpty());
    }

    // An unquoted --ports pattern that the shell expanded: one line that
    // says to quote it, wherever --ports stood, instead of the whole usage.
    void expandedPatternIsSaidSo_data()
    {
        QTest::addColumn<bool>("beforeCommand");
        QTest::newRow("before the command") << true;
        QTest::newRow("after the command") << false;
    }
    void expandedPatternIsSaidSo()
    {
        QFETCH(bool, beforeCommand);
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("dravo0"));
        const QString b = dir.filePath(QStringLiteral("dravo1"));
        // Both files have to exist, because a shell replaces a pattern only with names that it
        // finds.
        for (const QString& f : {a, b}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The option takes one value, so the first path becomes its pattern and the second is left
        // over as a stray argument. The hint rebuilds the pattern from what the names share:
        // dravo0 and dravo1 give dravo*.
        const QStringList ports{QStringLiteral("--ports"), a, b};
        const CliRun r = RunCliHere(beforeCommand ? ports + QStringList{QStringLiteral("search")}
                                                  : QStringList{QStringLiteral("search")} + ports);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err.trimmed().count(QLatin1Char('\n')), 0);
        QVERIFY2(r.err.contains(
                     QStringLiteral("--ports '%1*'").arg(dir.filePath(QStringLiteral("dravo")))),
                 qPrintable(r.err));
    }

    // A pattern that matched no port is named; with --json the reason says it too.
    void unmatchedPatternIsNamed()
    {
        QTemporaryDir dir;
        const QString pattern = dir.filePath(QStringLiteral("nothing*"));
        CliRun r = RunCliHere({QStringLiteral("--ports"), pattern, QStringLiteral("search")});
        // Finding nothing is a result with status 1, distinct from the 2 of a usage error.
        QCOMPARE(r.status, 1);
        QVERIFY2(QString::fromUtf8(r.out).contains(pattern), r.out.constData());
        r = RunCliHere({QStringLiteral("--json"), QStringLiteral("--ports"), pattern,
                        QStringLiteral("search")});
        QVERIFY(QJsonDocument::fromJson(r.out)
                    .object()
                    .value(QStringLiteral("reason"))
                    .toString()
                    .contains(pattern));
    }

    // A usage error with --json: the error object on stdout, the line on stderr.
    void jsonUsageError()
    {
        const CliRun r = RunCliHere({QStringLiteral("--json"), QStringLiteral("show")});
        QCOMPARE(r.status, 2);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value(QStringLiteral("status")).toInt(), 2);
        // The text in the object must equal all of stderr apart from outer white space, so nothing
        // else may be printed there.
        QCOMPARE(o.value(QStringLiteral("error")).toString(), r.err.trimmed());
    }

    // A live line longer than the terminal loses its middle, so that the
    // port and the end of the reason both stay.
    void liveLineKeepsBothEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << "port  ok" << 8 << "port  ok";
        // Nine characters in eight columns: the ellipsis takes one, and the seven left are split
        // into four from the start and three from the end, the odd one going to the start.
        QTest::newRow("one too long") << "port  ok!" << 8 << QString::fromUtf8("port\u2026ok!");
        // With 24 columns, 23 are left beside the ellipsis: twelve for the port name and eleven
        // for "not offered".
        QTest::newRow("reason's end stays")
            << "/dev/ttyUSB0  check failed: DacMode: not offered" << 24
            << QString::fromUtf8("/dev/ttyUSB0\u2026not offered");
        // With no columns the result is empty, without even the ellipsis.
        QTest::newRow("no room") << "abc" << 0 << "";
    }
    void liveLineKeepsBothEnds()
    {
        QFETCH(QString, text);
        QFETCH(int, columns);
        QFETCH(QString, shown);
        QCOMPARE(CProvisionDisplay::Fit(text, columns), shown);
    }
};

// This main creates a QCoreApplication, so the tests run on a machine without a display. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCliOffline)
#include "tst_cli_offline.moc"
