// dravo-cli in Russian (its own language) and in English (--lang en): the
// messages change, what scripts read (JSON, CSV columns, exit statuses) does not.

#include "support/CliProcess.h"
#include "support/ImageBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// DRAVO_BIN_DIR has to expand to a string literal, because it is joined to the rest by literal
// concatenation. The trailing slash lets a row append a bare file name such as TcplK.dat.
const QString kTemplates = QStringLiteral(DRAVO_BIN_DIR "/ImgEEPROM/");

// True only when the file opened and took the whole array: a failed write gives -1 and a partial
// one a smaller count, and neither equals bytes.size(). WriteOnly empties a file that is already
// there. The file is closed on return, before a program under test is started on it.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Blank lines are dropped, so "a\n\nb\n" gives two entries and the final newline adds none.
// Callers rely on this when they count the lines of a report or take entry 0 as the first message.
// Nothing is trimmed, so leading spaces still count in a comparison.
QStringList Lines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A program of the build run with $LANGUAGE set to `language`.
CliRun RunUnder(const QString& program, const QByteArray& language, const QStringList& args)
{
    // The child gets a copy of the test's own environment with one variable replaced. Other
    // settings, XDG_DATA_HOME among them, still reach it, and the test process keeps its own
    // LANGUAGE for the tests that follow.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(language));
    return RunProgram(CSimProcess::BinDir() + QLatin1Char('/') + program, args, 60000, env);
}

} // namespace

// initTestCase fills m_Dir once with a catalog and two images, and the tests then run the built
// programs on them, once per row of their _data slot. Rows name the shared files by placeholders
// that Resolve turns into paths. No row may change those files, since later rows read them again;
// the provision test therefore works on files of its own.
class TestCliLanguage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }

    // "DATA", "UNSET" and "OTHER" in a row's arguments stand for the test's
    // data folder and image files.
    QStringList Resolve(QStringList args) const
    {
        // args is a copy, so one row's list can be resolved several times. Only an argument that
        // is exactly a placeholder is replaced: "UNSET" becomes unset.img in m_Dir, while options
        // and full paths pass through untouched.
        for (QString& a : args) {
            if (a == QLatin1String("DATA"))
                a = Path(QStringLiteral("data"));
            else if (a == QLatin1String("UNSET") || a == QLatin1String("OTHER"))
                a = Path(a.toLower() + QStringLiteral(".img"));
        }
        return args;
    }

private slots:
    // A failed check here keeps all the tests of the class from running, so they can take the
    // files as present.
    void initTestCase()
    {
        // The program's own language unless told otherwise, as under ctest.
        qputenv("LANGUAGE", "ru");
        // Checked before the first use of Path(), which has no usable folder to build on if the
        // temporary one could not be made.
        QVERIFY(m_Dir.isValid());
        // A catalog file: its names and units are data and stay as they are
        // in every language. Record 1 has the codes of the type K template.
        QByteArray catalog;
        // A record is seven lines: name, file, class, type, unit and the two ends of the range.
        // For i = 1 that is "Датчик 1", F.dat, 0, 1, °C, -10, 100, which the "catalog line" row
        // expects back as class 0 type 1, -10 .. 100 °C. The class is 0 in all 36 records and the
        // type equals the record's index.
        for (int i = 0; i < 36; ++i)
            catalog += "Датчик " + QByteArray::number(i) + "\nF.dat\n0\n" + QByteArray::number(i) +
                       "\n°C\n-10\n100\n";
        // Opening a file for writing does not create its folder, so the folder has to come first.
        QVERIFY(QDir().mkpath(Path(QStringLiteral("data"))));
        QVERIFY(WriteFile(Path(QStringLiteral("data/Sensors.dat")), catalog));
        // A sensor not in the catalog, the calibration unset, every value 0.
        QByteArray unset(512, '\0');
        // Bytes 95 and 96 hold the sensor's class and type. Class 2 occurs in none of the records
        // above, so the pair 2 and 5 finds no match there and the sensor is reported as not in the
        // catalog.
        unset[95] = 2;
        unset[96] = 5;
        // Eight bytes replace eight, so the image stays 512 bytes long and the other offsets do
        // not move. The FF bytes make show print "not set" for DacCalLow, whereas LpfTimeConst,
        // left at zero bytes, prints as a plain 0.
        unset.replace(128, 8, QByteArray(8, '\xFF'));
        QVERIFY(WriteFile(Path(QStringLiteral("unset.img")), unset));
        // Catalog record 1, compensation on, a byte of the converter's own and
        // another byte changed.
        QByteArray other = unset;
        // Class 0 and type 1 together select record 1. Against unset.img the diff therefore goes
        // from "not in the catalog" to "1 (Датчик 1)".
        other[95] = 0;
        other[96] = 1;
        other[102] = 1;
        // diff names bytes by their zero-based decimal offset. This change must appear as 20 in
        // the line on the converter's own bytes, and the one at 300 in the line on other bytes, so
        // moving either offset means changing the expected lines too.
        other[20] = 3;
        other[300] = 7;
        QVERIFY(WriteFile(Path(QStringLiteral("other.img")), other));
    }

    // Each row runs three times: as it is (Russian, byte for byte as the
    // program has always said it), with --lang en before the command and
    // with --lang en after it. The line is a whole line of the stream.
    void messagesInBothLanguages_data()
    {
        // The values of a row are matched to these columns by position and have to be of exactly
        // these types, while QFETCH finds them by name. A new column must go into all the rows at
        // the same place.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("onStderr");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");

        // With the language option added, the arguments are just --lang en, so this row also shows
        // that an option alone does not count as a command.
        QTest::newRow("no command")
            << QStringList{} << 2 << true << QStringLiteral("Не задана команда.")
            << QStringLiteral("No command given.");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2 << true
                                         << QStringLiteral("Неизвестная команда: frobnicate")
                                         << QStringLiteral("Unknown command: frobnicate");
        QTest::newRow("show without file")
            << QStringList{QStringLiteral("show")} << 2 << true
            << QStringLiteral("show: нужен ровно один файл образа")
            << QStringLiteral("show: exactly one image file is needed");
        // The refusal matters to the other rows as well: unset.img is shared, and the show and
        // diff rows need it unchanged after this one.
        QTest::newRow("set not a number")
            << QStringList{QStringLiteral("set"), QStringLiteral("--file"), QStringLiteral("UNSET"),
                           QStringLiteral("RangeLow=abc")}
            << 2 << true << QStringLiteral("set: RangeLow: не число: abc. Ничего не записано.")
            << QStringLiteral("set: RangeLow: not a number: abc. Nothing was written.");
        QTest::newRow("history without copies")
            << QStringList{QStringLiteral("--no-backup"), QStringLiteral("history")} << 2 << true
            << QStringLiteral("history: копии не ведутся (--no-backup)")
            << QStringLiteral("history: no copies are kept (--no-backup)");
        // The field labels are the same in both languages and are padded to 16 characters:
        // "Sensor:" takes nine spaces, "LpfTimeConst:" three. The whole line is compared, so a
        // change of the padding fails the show rows.
        QTest::newRow("show: sensor not in catalog")
            << QStringList{QStringLiteral("show"), QStringLiteral("UNSET")} << 0 << false
            << QStringLiteral("Sensor:         нет в каталоге")
            << QStringLiteral("Sensor:         not in the catalog");
        QTest::newRow("show: calibration unset")
            << QStringList{QStringLiteral("show"), QStringLiteral("UNSET")} << 0 << false
            << QStringLiteral("DacCalLow:      не задана")
            << QStringLiteral("DacCalLow:      not set");
        QTest::newRow("show: time constant unit")
            << QStringList{QStringLiteral("show"), QStringLiteral("UNSET")} << 0 << false
            << QStringLiteral("LpfTimeConst:   0 сек.") << QStringLiteral("LpfTimeConst:   0 s");
        // The leading space belongs to the line. Only the words for class and type are translated;
        // the sensor's name and unit come from the catalog file.
        QTest::newRow("catalog line")
            << QStringList{QStringLiteral("--data-dir"), QStringLiteral("DATA"),
                           QStringLiteral("catalog")}
            << 0 << false << QStringLiteral(" 1  Датчик 1  класс 0 тип 1  -10 .. 100 °C")
            << QStringLiteral(" 1  Датчик 1  class 0 type 1  -10 .. 100 °C");
        // An image compared with itself ends with status 0. The rows below expect 1 for images
        // that differ, which is a result and not an error, so their text is still looked for on
        // stdout.
        QTest::newRow("diff equal")
            << QStringList{QStringLiteral("diff"), QStringLiteral("UNSET"), QStringLiteral("UNSET")}
            << 0 << false << QStringLiteral("Образы совпадают.")
            << QStringLiteral("The images are the same.");
        // Three rows share this command and each looks for a different line of the same output.
        // The order of the two images sets the direction of the arrow, old value on the left.
        const QStringList diff{QStringLiteral("--data-dir"), QStringLiteral("DATA"),
                               QStringLiteral("diff"), QStringLiteral("UNSET"),
                               QStringLiteral("OTHER")};
        QTest::newRow("diff: sensor")
            << diff << 1 << false
            << QStringLiteral("Sensor:         нет в каталоге -> 1 (Датчик 1)")
            << QStringLiteral("Sensor:         not in the catalog -> 1 (Датчик 1)");
        QTest::newRow("diff: device bytes")
            << diff << 1 << false << QStringLiteral("Собственные байты прибора различаются: 20")
            << QStringLiteral("The converter's own bytes differ: 20");
        QTest::newRow("diff: other bytes")
            << diff << 1 << false << QStringLiteral("Прочие байты различаются: 300")
            << QStringLiteral("Other bytes differ: 300");
    }
    void messagesInBothLanguages()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(bool, onStderr);
        QFETCH(QString, russian);
        QFETCH(QString, english);
        const QStringList lang{QStringLiteral("--lang"), QStringLiteral("en")};
        // The three ways to run a row. Putting the language first places it ahead of options such
        // as --data-dir too; putting it last places it behind the file names, so options have to
        // be accepted after them. The label is a plain C string because QVERIFY2 takes one.
        const struct
        {
            const char* how;
            QStringList args;
            QString expected;
        } runs[] = {
            {"Russian", Resolve(args), russian},
            {"--lang en before", lang + Resolve(args), english},
            {"--lang en after", Resolve(args) + lang, english},
        };
        for (const auto& run : runs) {
            const CliRun r = RunCli(run.args);
            // A failed check leaves the function, so the label in the message names the first way
            // that went wrong and the remaining ones are not run.
            QVERIFY2(r.status == status, run.how);
            // stdout is kept as raw bytes, which the JSON test compares unconverted, so it has to
            // be decoded here; stderr already comes as text.
            const QString text = onStderr ? r.err : QString::fromUtf8(r.out);
            // contains() on a list compares whole entries, so a line with anything extra before or
            // after the expected text does not pass.
            QVERIFY2(Lines(text).contains(run.expected),
                     qPrintable(QStringLiteral("%1:\n%2").arg(QLatin1String(run.how), text)));
        }
    }

    // An unknown language is a usage error before anything runs, wherever it
    // stands; the message is in the language chosen so far.
    void unknownLanguage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // No valid --lang has been read at this point, so the message is in Russian, taken from
        // the LANGUAGE that initTestCase sets.
        QTest::newRow("before the command")
            << QStringList{QStringLiteral("--lang"), QStringLiteral("de"),
                           QStringLiteral("catalog")}
            << QStringLiteral("--lang: неизвестный язык \"de\" (ожидается ru или en).");
        QTest::newRow("after the command")
            << QStringList{QStringLiteral("catalog"), QStringLiteral("--lang"),
                           QStringLiteral("de")}
            << QStringLiteral("--lang: неизвестный язык \"de\" (ожидается ru или en).");
        // Options take effect from left to right: en is already in force when xx is refused, which
        // turns this message into English.
        QTest::newRow("after --lang en")
            << QStringList{QStringLiteral("--lang"), QStringLiteral("en"),
                           QStringLiteral("catalog"), QStringLiteral("--lang"),
                           QStringLiteral("xx")}
            << QStringLiteral("--lang: unknown language \"xx\" (expected ru or en).");
    }
    void unknownLanguage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const CliRun r = RunCli(args);
        QCOMPARE(r.status, 2);
        // The command named in the rows would print the catalog here; an empty stdout shows that
        // it did not run, even where it stands before the bad option.
        QVERIFY(r.out.isEmpty());
        // value(0) gives an empty string if stderr is empty, so the comparison fails cleanly where
        // an index would be out of range. Lines after the first are not checked.
        QCOMPARE(Lines(r.err).value(0), message);
    }

    // --help in the language chosen, by the locale or by --lang: the options,
    // the commands' help and Qt's own headings alike.
    void helpInOneLanguage_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("language"); // $LANGUAGE
        QTest::addColumn<QStringList>("args");
        // Kept apart from the language column because --lang overrides the variable: a row with
        // LANGUAGE=ru and --lang en expects English.
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("says");
        const QString cli = QStringLiteral("dravo-cli");
        const QString sim = QStringLiteral("dravo-sim");
        const QString window = QStringLiteral("dravo-configurator");
        const QString help = QStringLiteral("--help");
        const QStringList en{QStringLiteral("--lang"), QStringLiteral("en")};
        const QStringList ru{QStringLiteral("--lang"), QStringLiteral("ru")};
        const QString sensor = QStringLiteral("sensor");
        // The default folder of the copies as its rule, never this machine's path.
        const QString backups = QStringLiteral("$XDG_DATA_HOME/dravo-configurator/backups");
        QTest::newRow("cli, LANGUAGE=ru")
            << cli << QByteArray("ru") << QStringList{help} << false << backups;
        QTest::newRow("cli, LANGUAGE=en")
            << cli << QByteArray("en") << QStringList{help} << true << backups;
        // In the rows with --lang the variable names the other language, so they pass only if the
        // option wins over the environment.
        QTest::newRow("cli, --lang en") << cli << QByteArray("ru") << en + QStringList{help} << true
                                        << QStringLiteral("Commands:");
        QTest::newRow("cli, --lang ru") << cli << QByteArray("en") << ru + QStringList{help}
                                        << false << QStringLiteral("Команды:");
        // What a new sensor's template brings, the peak filter's band among it.
        QTest::newRow("cli sensor, LANGUAGE=ru")
            << cli << QByteArray("ru") << QStringList{sensor, help} << false
            << QStringLiteral("ColdJunction и PeakFilterBand");
        // Here --lang comes after --help. English is still expected, so the help text may not be
        // written before the remaining arguments have been read.
        QTest::newRow("cli sensor, --lang en after")
            << cli << QByteArray("ru") << QStringList{sensor, help} + en << true
            << QStringLiteral("ColdJunction and PeakFilterBand");
        QTest::newRow("sim, LANGUAGE=ru")
            << sim << QByteArray("ru") << QStringList{help} << false
            << QStringLiteral("Прибор Dravo, имитируемый на псевдотерминале");
        QTest::newRow("sim, --lang en") << sim << QByteArray("ru") << en + QStringList{help} << true
                                        << QStringLiteral("Prints the port path as its first line");
        QTest::newRow("configurator, --lang ru")
            << window << QByteArray("en") << ru + QStringList{help} << false << backups;
        QTest::newRow("configurator, LANGUAGE=en")
            << window << QByteArray("en") << QStringList{help} << true << backups;
    }
    void helpInOneLanguage()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, language);
        QFETCH(QStringList, args);
        QFETCH(bool, english);
        QFETCH(QString, says);
        const CliRun r = RunUnder(program, language, args);
        QCOMPARE(r.status, 0);
        const QString text = QString::fromUtf8(r.out);
        QVERIFY2(text.contains(says), qPrintable(text));
        // Static, so that the two expressions are compiled once for all the rows.
        static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
        // Three lowercase Latin words in a row: a sentence in English.
        static const QRegularExpression prose(
            QStringLiteral("\\b[a-z]{2,} [a-z]{2,} [a-z]{2,}\\b"));
        // The two checks differ because Russian help still contains Latin option names, paths and
        // field names. English help may hold no Cyrillic letter at all; Russian help needs at
        // least one and may hold no English phrase. "read the image" would be caught, while
        // dashes, capitals and double spaces break a run of words.
        if (english) {
            QVERIFY2(!text.contains(cyrillic), qPrintable(text));
        } else {
            QVERIFY2(text.contains(cyrillic), qPrintable(text));
            const QRegularExpressionMatch m = prose.match(text);
            QVERIFY2(!m.hasMatch(), qPrintable(m.captured() + QStringLiteral("\n\n") + text));
        }
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        // Every text contains the empty string, so without the isEmpty() test this would fail
        // wherever the variable is not set.
        QVERIFY(dataHome.isEmpty() || !text.contains(dataHome));
    }

    // What scripts read is the same byte for byte in both languages.
    void jsonIsTheSameInBothLanguages_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        const QString data = QStringLiteral("DATA");
        // The template's full path matches no placeholder, so Resolve leaves it as it is.
        QTest::newRow("show template")
            << QStringList{QStringLiteral("--data-dir"), data, QStringLiteral("--json"),
                           QStringLiteral("show"), kTemplates + QStringLiteral("TcplK.dat")}
            << 0;
        // This image has an unknown sensor and an unset calibration, both of which the plain text
        // of show puts into translated words. Those words may not reach the JSON.
        QTest::newRow("show unset") << QStringList{QStringLiteral("--json"), QStringLiteral("show"),
                                                   QStringLiteral("UNSET")}
                                    << 0;
        QTest::newRow("catalog") << QStringList{QStringLiteral("--data-dir"), data,
                                                QStringLiteral("--json"), QStringLiteral("catalog")}
                                 << 0;
        QTest::newRow("diff") << QStringList{QStringLiteral("--data-dir"), data,
                                             QStringLiteral("--json"),     QStringLiteral("diff"),
                                             QStringLiteral("UNSET"),      QStringLiteral("OTHER")}
                              << 1;
    }
    void jsonIsTheSameInBothLanguages()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        // Russian is not asked for by an option here; it comes from the LANGUAGE set in
        // initTestCase.
        const CliRun russian = RunCli(Resolve(args));
        const CliRun english =
            RunCli(QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + Resolve(args));
        QCOMPARE(russian.status, status);
        QCOMPARE(english.status, status);
        // Guards the comparison below, which two empty outputs would also pass.
        QVERIFY(russian.out.startsWith('{'));
        QCOMPARE(english.out, russian.out);
    }

    // A batch on one simulated converter: its lines in the language asked
    // for, the report's header and result keys the same in both.
    void provisionInBothLanguages_data()
    {
        QTest::addColumn<QStringList>("lang");
        // A piece of a regular expression, not plain text, since the converter's id and the time
        // vary. The seconds have a point before the decimal in both languages. The summary, in
        // contrast, is compared as a whole literal line.
        QTest::addColumn<QString>("unitLine"); // after "PORT: "
        QTest::addColumn<QString>("summary");
        QTest::newRow("Russian") << QStringList{}
                                 << QStringLiteral("готово, прибор [0-9a-f]{12}, [0-9]+\\.[0-9] с")
                                 << QStringLiteral("Итого приборов: 1; готово: 1.");
        QTest::newRow("English") << QStringList{QStringLiteral("--lang"), QStringLiteral("en")}
                                 << QStringLiteral("done, converter [0-9a-f]{12}, [0-9]+\\.[0-9] s")
                                 << QStringLiteral("Converters in all: 1; done: 1.");
    }
    void provisionInBothLanguages()
    {
        QFETCH(QStringList, lang);
        QFETCH(QString, unitLine);
        QFETCH(QString, summary);
        // The row's name goes into the file names, as in sim-Russian.img, so the second row does
        // not meet the image or the report of the first.
        const QString save = Path(QStringLiteral("sim-%1.img").arg(QTest::currentDataTag()));
        const QString csv = Path(QStringLiteral("report-%1.csv").arg(QTest::currentDataTag()));
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--save"), save}));
        const QString golden = Path(QStringLiteral("golden.img"));
        // QFile::copy does not overwrite, and golden.img is still there from the row before. In
        // the first row there is nothing to remove, so the result is ignored.
        QFile::remove(golden);
        // The batch reads a copy, not the file in which the simulator keeps its own image.
        QVERIFY(QFile::copy(save, golden));
        const CliRun r = RunCli(
            lang + QStringList{QStringLiteral("--no-backup"), QStringLiteral("--ports"), sim.Port(),
                               QStringLiteral("provision"), QStringLiteral("--in"), golden,
                               QStringLiteral("--report"), csv});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QStringList out = Lines(QString::fromUtf8(r.out));
        QVERIFY2(out.contains(summary), qPrintable(out.join(u'\n')));
        const QString prefix = sim.Port() + QStringLiteral(": ");
        // The port's path is escaped to match literally, while unitLine has to stay a live
        // expression. Both go into one arg() call, so a percent sign in the first could not be
        // taken for a placeholder of the second.
        const QRegularExpression finished(
            QStringLiteral("^%1%2$").arg(QRegularExpression::escape(prefix), unitLine));
        QVERIFY2(out.filter(finished).size() == 1, qPrintable(out.join(u'\n')));
        const QStringList rows = Lines(QString::fromUtf8(ReadAll(csv)));
        // The header and one row, for the one converter.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], QStringLiteral("time_utc,port,adapter,device_version,loader_version,"
                                         "unit,sensor,result,message,seconds,record"));
        // result, message (none), seconds, record (none): the sensor's name may hold a comma.
        QCOMPARE(rows[1].section(u',', -4, -4), QStringLiteral("ok"));
    }
};

// Runs on a QCoreApplication, so the test itself needs no display. The include that follows brings
// in the moc output for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCliLanguage)
#include "tst_cli_language.moc"
