// One vocabulary for how a write ended, read in one place by each front end:
// every outcome with the window's words, the command line's exit status,
// standard error and JSON, and the batch report's key. Then the two ways a
// converter is left half written, through dravo-cli against a simulator.

#include "cli/CliContext.h"
#include "cli/ProvisionResult.h"
#include "cli/WriteReport.h"
#include "link/DeviceMessages.h"
#include "link/DeviceOps.h"
#include "link/WriteOutcome.h"
#include "model/ParamRules.h"
#include "support/CliProcess.h"
#include "support/SimProcess.h"

#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using SafeWrite::Outcome;

Q_DECLARE_METATYPE(SafeWrite::Outcome)
Q_DECLARE_METATYPE(CReporter::Kind)

namespace {

SafeWrite::Result ResultOf(Outcome outcome, int blocks)
{
    SafeWrite::Result r;
    r.outcome = outcome;
    r.blocksWritten = blocks;
    switch (outcome) {
    case Outcome::Refused:
        r.check = {ParamRules::ParamCheck::LpfTime, ParamRules::LpfTimeText(),
                   ParamRules::ParamField::LpfTime};
        break;
    case Outcome::Rejected:
        r.refusal = DeviceOpsText::WriteRejected(7, 9);
        break;
    case Outcome::LineFailed:
    case Outcome::ReadBackFailed:
        r.fault = IDeviceChannel::LineFault::Silent;
        break;
    case Outcome::Differs:
        r.differ = {148, 149};
        break;
    default:
        break;
    }
    return r;
}

} // namespace

class TestCliOutcomes : public QObject
{
    Q_OBJECT

private slots:
    void everyOutcome_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<QString>("message");
        QTest::addColumn<CReporter::Kind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("printedPart"); // of standard error; empty: nothing at all
        QTest::addColumn<QString>("key");
        using K = CReporter::Kind;
        const QString nothing = DeviceMessages::NothingWritten();
        QTest::newRow("proved") << Outcome::Proved << 64 << DeviceMessages::Written()
                                << K::Information << 0 << QString() << "ok";
        QTest::newRow("unchecked") << Outcome::Unchecked << 64 << DeviceMessages::Written()
                                   << K::Information << 0 << QString() << "written, not verified";
        QTest::newRow("refused") << Outcome::Refused << 0 << ParamRules::LpfTimeText() << K::Warning
                                 << 3 << nothing << "check failed";
        QTest::newRow("interrupted")
            << Outcome::Interrupted << 0 << SafeWrite::InterruptedText() << K::Warning << 1
            << OneLine(SafeWrite::InterruptedText()) << "interrupted";
        QTest::newRow("absent") << Outcome::Absent << 0 << DeviceMessages::ImageWriteFailed()
                                << K::Error << 1 << nothing << "write failed";
        QTest::newRow("rejected at block 0")
            << Outcome::Rejected << 0 << DeviceOpsText::WriteRejected(7, 9) << K::Error << 1
            << nothing << "rejected";
        QTest::newRow("rejected at block 40")
            << Outcome::Rejected << 40 << DeviceOpsText::WriteRejected(7, 9) << K::Error << 1
            << SafeWrite::PartialText(40) << "rejected";
        QTest::newRow("line failed at block 30")
            << Outcome::LineFailed << 30 << DeviceMessages::ImageWriteFailed() << K::Error << 1
            << QStringLiteral("Прибор перестал отвечать. ") + SafeWrite::PartialText(30)
            << "write failed";
        QTest::newRow("read-back failed")
            << Outcome::ReadBackFailed << 64 << DeviceMessages::ReadBackFailed() << K::Error << 1
            << QStringLiteral("Прибор перестал отвечать.") << "proof failed";
        QTest::newRow("differs") << Outcome::Differs << 64
                                 << DeviceMessages::ReadBackDiffers({148, 149}) << K::Error << 1
                                 << OneLine(DeviceMessages::ReadBackDiffers({148, 149}))
                                 << "proof failed";
    }
    void everyOutcome()
    {
        QFETCH(Outcome, outcome);
        QFETCH(int, blocks);
        QFETCH(QString, message);
        QFETCH(CReporter::Kind, kind);
        QFETCH(int, status);
        QFETCH(QString, printedPart);
        QFETCH(QString, key);
        const SafeWrite::Result r = ResultOf(outcome, blocks);

        // The window's words.
        const SafeWrite::OutcomeText text = SafeWrite::Describe(r);
        QCOMPARE(text.message, message);
        QCOMPARE(text.kind, kind);
        QCOMPARE(r.Partial(), blocks > 0 && blocks < 64);

        // The command line's status, standard error and JSON.
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        CliContext ctx;
        ctx.out.setDevice(&out);
        ctx.err.setDevice(&err);
        QCOMPARE(WriteReport::Report(ctx, r), status);
        ctx.err.flush();
        const QString printed = QString::fromUtf8(err.data());
        if (printedPart.isEmpty())
            QVERIFY2(printed.isEmpty(), qPrintable(printed));
        else
            QVERIFY2(printed.contains(printedPart), qPrintable(printed));
        QCOMPARE(printed.count(QLatin1Char('\n')), printedPart.isEmpty() ? 0 : 1);
        QJsonObject o;
        WriteReport::AddJson(o, ctx, r);
        QCOMPARE(o.value(QStringLiteral("blocksWritten")).toInt(-1), blocks);
        QCOMPARE(o.contains(QStringLiteral("error")), status != 0);
        if (status != 0)
            QCOMPARE(o.value(QStringLiteral("status")).toInt(), status);

        // The batch report's key.
        QCOMPARE(ProvisionResultKey(ProvisionResultOf(r)), key);
    }

    // A converter left half written says so on standard error and in JSON,
    // with the exact count: one that refuses block 40, and one that goes
    // silent at block 30 and answers again (paced as the real line is).
    void halfWrittenConverter_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("blocks");
        // Requests 1..65 read the unit, 66..78 make sure it is still the
        // same one; block k's write is request 79 + k, its retry the next.
        QTest::newRow("rejects block 40")
            << QStringList{QStringLiteral("--reject-block"), QStringLiteral("40"),
                           QStringLiteral("--reject-versions"), QStringLiteral("300,7")}
            << QStringLiteral("Ошибка записи параметров! Версия прибора: 300.") << 40;
        QTest::newRow("silent at block 30, paced")
            << QStringList{QStringLiteral("--baud-timing"), QStringLiteral("--drop-request"),
                           QStringLiteral("109"), QStringLiteral("--drop-request"),
                           QStringLiteral("110")}
            << QStringLiteral("Ошибка записи образа EEPROM прибора.") << 30;
    }
    void halfWrittenConverter()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, message);
        QFETCH(int, blocks);
        QTemporaryDir dir;
        CSimProcess sim;
        QVERIFY(sim.Start(QStringList{QStringLiteral("--link"), dir.filePath(QStringLiteral("p")),
                                      QStringLiteral("--sensor"), QStringLiteral("7")} +
                          simArgs));
        const QString partial = QStringLiteral("Записано блоков: %1 из 64").arg(blocks);
        const CliRun text =
            RunCli({QStringLiteral("--no-backup"), QStringLiteral("set"), QStringLiteral("--port"),
                    sim.Port(), QStringLiteral("LpfTimeConst=9")});
        QCOMPARE(text.status, 1);
        QVERIFY2(text.err.contains(message) && text.err.contains(partial) &&
                     text.err.contains(QStringLiteral("неполные")),
                 qPrintable(text.err));
    }
    void halfWrittenConverterInJson()
    {
        QTemporaryDir dir;
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--link"), dir.filePath(QStringLiteral("p")),
                           QStringLiteral("--reject-block"), QStringLiteral("40")}));
        const CliRun r =
            RunCli({QStringLiteral("--no-backup"), QStringLiteral("--json"), QStringLiteral("set"),
                    QStringLiteral("--port"), sim.Port(), QStringLiteral("LpfTimeConst=9")});
        QCOMPARE(r.status, 1);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value(QStringLiteral("blocksWritten")).toInt(-1), 40);
        QCOMPARE(o.value(QStringLiteral("status")).toInt(), 1);
        QVERIFY(o.value(QStringLiteral("error")).toString().contains(QStringLiteral("40 из 64")));
    }

    // A change to what the converter holds already writes nothing at all:
    // no block, no copy of a write.
    void unchangedSetWritesNothing()
    {
        QTemporaryDir dir;
        CSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--link"), dir.filePath(QStringLiteral("p")),
                           QStringLiteral("--sensor"), QStringLiteral("7")}));
        const QString backups = dir.filePath(QStringLiteral("backups"));
        const CliRun read = RunCli({QStringLiteral("--json"), QStringLiteral("--backup-dir"),
                                    backups, QStringLiteral("read"), QStringLiteral("--port"),
                                    sim.Port()});
        QCOMPARE(read.status, 0);
        const QJsonObject image = QJsonDocument::fromJson(read.out).object();
        const QString lpf = QString::number(image.value(QStringLiteral("LpfTimeConst")).toDouble());
        const CliRun r = RunCli({QStringLiteral("--backup-dir"), backups, QStringLiteral("set"),
                                 QStringLiteral("--port"), sim.Port(),
                                 QStringLiteral("LpfTimeConst=") + lpf});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains("ничего не записано"), r.out.constData());
        QVERIFY(!r.out.contains("Новые настройки записаны"));
        QDir units(backups);
        for (const QString& unit : units.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY(QDir(units.filePath(unit))
                        .entryList({QStringLiteral("*-written*")}, QDir::Files)
                        .isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliOutcomes)
#include "tst_cli_outcomes.moc"
