// dravo-cli record: the configuration record of an image file or of what a
// simulated converter holds, read back with pdftotext and zbarimg.

#include "support/CliProcess.h"
#include "support/ImageBytes.h"
#include "support/PdfTools.h"

#include "store/BackupStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// toHex gives lower-case digits, 64 of them for SHA-256. The JSON and the QR code are compared
// with this as plain strings, so a record printed with upper-case digits would fail.
QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

// Each test gets an image, from a simulated converter or written by hand, runs dravo-cli on it and
// looks at what the command left: exit status, output, the PDF and its QR code. The tests share
// one temporary folder, so each one keeps to its own file names there, and the folder goes away
// with the object.
class TestCliRecord : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        // QSKIP inside initTestCase skips every test of the class, the error rows too, although
        // those need none of these tools.
        if (const QString missing =
                PdfTools::Missing({QStringLiteral("pdftotext"), QStringLiteral("pdftoppm"),
                                   QStringLiteral("zbarimg")});
            !missing.isEmpty())
            QSKIP(qPrintable(missing));
    }

    // What the converter holds, read and never written: the footer says so,
    // and the paper's hash is the hash of the copy kept of that read.
    void recordOfAConverter()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--save"), Path(QStringLiteral("sim.img")),
                           QStringLiteral("--device-version"), QStringLiteral("300")}));
        // Taken after the simulator has started and before the command runs. It serves as the
        // expected content three times: for the image afterwards, for the reported hash and for
        // the kept copy.
        const QByteArray before = ReadAll(Path(QStringLiteral("sim.img")));
        const QString pdf = Path(QStringLiteral("converter.pdf"));
        const QString backups = Path(QStringLiteral("backups"));
        const CliRun r = RunCli({QStringLiteral("--backup-dir"), backups, QStringLiteral("record"),
                                 QStringLiteral("port:") + sim.Port(), QStringLiteral("--out"), pdf,
                                 QStringLiteral("--json")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(ReadAll(Path(QStringLiteral("sim.img"))), before); // read, not written

        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        // Worked out from the image and not taken from the command's answer, so the JSON, the
        // backup folder's name and the QR code are each held against an independent value.
        const QString unit = UnitFingerprint(Image(Path(QStringLiteral("sim.img"))));
        QCOMPARE(o.value(QStringLiteral("record")).toString(), pdf);
        QCOMPARE(o.value(QStringLiteral("unit")).toString(), unit);
        QCOMPARE(o.value(QStringLiteral("sha256")).toString(), Sha256(before));
        QCOMPARE(o.value(QStringLiteral("origin")).toString(), QStringLiteral("converter"));
        const QDir unitDir(backups + QLatin1Char('/') + unit);
        const QStringList copies = unitDir.entryList({QStringLiteral("*-read.img")});
        // QCOMPARE leaves the function on a mismatch, so copies[0] below is reached only when
        // there is exactly one entry.
        QCOMPARE(copies.size(), 1);
        QCOMPARE(Sha256(ReadAll(unitDir.filePath(copies[0]))), Sha256(before));

        // No --lang is passed here and the expected text is Russian. The version 300 is the one
        // handed to the simulator above.
        const QString text = PdfTools::Text(pdf);
        for (const QString& e :
             {QStringLiteral("Версия прибора: 300"), QStringLiteral("Порт: ") + sim.Port(),
              QStringLiteral("Термопара ТХА (K)"),
              QStringLiteral("Значения прочитаны из прибора: это то, что прибор хранит. Запись "
                             "ими не выполнялась и не подтверждалась.")})
            QVERIFY2(text.contains(e),
                     qPrintable(QStringLiteral("\"%1\" not in: %2").arg(e, text)));

        // Render has to come first, since it makes the PNG that Qr then reads. The whole list is
        // compared, so a second code on the page would fail as well as a missing one.
        const QString png = Path(QStringLiteral("converter.png"));
        QVERIFY(!PdfTools::Render(pdf, 150, png).isNull());
        QCOMPARE(PdfTools::Qr(png),
                 QStringList{
                     QStringLiteral("dravo-record unit=%1 sha256=%2").arg(unit, Sha256(before))});
    }

    // An image file, in English, with no display and no platform named: the
    // command draws offscreen by itself.
    void recordOfAFileWithoutDisplay()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--save"), Path(QStringLiteral("file.img"))}));
        // The simulator serves only to produce the image. With it stopped, the file is all the
        // command has to work from.
        sim.Stop();
        const QString pdf = Path(QStringLiteral("file.pdf"));
        QProcess p;
        // The test run may itself have a display, or a platform set in its environment. Unless all
        // three variables are taken out, the child would inherit them and the test would pass
        // without showing that the command manages alone.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"),
                {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("record"),
                 Path(QStringLiteral("file.img")), QStringLiteral("--out"), pdf});
        // False after 60 seconds without an end. The exit code read next means something only once
        // the process has finished.
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                 QStringLiteral("Record written: ") + pdf);
        const QString text = PdfTools::Text(pdf);
        QVERIFY2(
            text.contains(QStringLiteral("Values from an image file; not proved in a converter.")),
            qPrintable(text));
        // The command was given the full path, but the label must be followed directly by the bare
        // file name.
        for (const QString& e :
             {QStringLiteral("Image file: file.img"), QStringLiteral("Device version: unknown")})
            QVERIFY2(text.contains(e),
                     qPrintable(QStringLiteral("\"%1\" not in: %2").arg(e, text)));
    }

    // 2 for anything wrong with the command or its files, 1 for a converter
    // that cannot be read; no record is left behind either way.
    void errors_data()
    {
        // The upper-case words are placeholders that errors() swaps for paths in the temporary
        // folder. The status is the expected exit code, and the message is a piece of text that
        // stderr must contain.
        QTest::addColumn<QStringList>("args"); // IMG: a good image file, OUT: the record
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such file")
            << QStringList{"record", "missing.img", "--out", "OUT"} << 2 << "missing.img";
        QTest::newRow("short file")
            << QStringList{"record", "SHORT", "--out", "OUT"} << 2 << "short.img";
        QTest::newRow("no --out") << QStringList{"record", "IMG"} << 2 << "--out";
        QTest::newRow("--out without value")
            << QStringList{"record", "IMG", "--out"} << 2 << "--out";
        QTest::newRow("folder of --out missing")
            << QStringList{"record", "IMG", "--out", "NOFOLDER"} << 2 << "no-such-folder";
        QTest::newRow("two images")
            << QStringList{"record", "IMG", "IMG", "--out", "OUT"} << 2 << "record:";
        QTest::newRow("unknown option")
            << QStringList{"record", "IMG", "--out", "OUT", "--bogus"} << 2 << "--bogus";
        QTest::newRow("no converter on the port")
            << QStringList{"record", "port:NOPORT", "--out", "OUT"} << 1 << "";
    }
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        QByteArray image(CParamDravo::Size, '\0');
        // Written again for every row, so no row depends on what an earlier one left. The short
        // file holds just the first 100 bytes.
        WriteAll(Path(QStringLiteral("good.img")), image);
        WriteAll(Path(QStringLiteral("short.img")), image.left(100));
        const QString out = Path(QStringLiteral("error.pdf"));
        // All rows share this one output name. A file left by an earlier row would make the check
        // at the end speak of the wrong run.
        QFile::remove(out);
        // Works on the row's fetched copy and matches whole arguments, so "record" and "--out"
        // pass through unchanged. "missing.img" gains the folder but no file is created for it,
        // and its message still matches because the path ends in that name.
        for (QString& a : args) {
            if (a == QLatin1String("IMG"))
                a = Path(QStringLiteral("good.img"));
            else if (a == QLatin1String("SHORT"))
                a = Path(QStringLiteral("short.img"));
            else if (a == QLatin1String("OUT"))
                a = out;
            else if (a == QLatin1String("NOFOLDER"))
                a = Path(QStringLiteral("no-such-folder/r.pdf"));
            else if (a == QLatin1String("port:NOPORT"))
                a = QStringLiteral("port:") + Path(QStringLiteral("no-such-tty"));
            else if (a == QLatin1String("missing.img"))
                a = Path(a);
        }
        const CliRun r = RunCli(QStringList{QStringLiteral("--no-backup")} + args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A failed command may explain itself on stderr only.
        QVERIFY(r.out.isEmpty());
        QVERIFY(!QFile::exists(out));
        QVERIFY(!QFile::exists(Path(QStringLiteral("no-such-folder/r.pdf"))));
    }
};

// Needs no display for the test itself: the drawing happens in the dravo-cli process.
QTEST_GUILESS_MAIN(TestCliRecord)
#include "tst_cli_record.moc"
