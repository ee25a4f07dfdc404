// dravo-cli provision and the ports of a batch where no unit is worked on:
// each has its row in the report and a line in the summary, a silent one
// (nothing answered) as much as one that could not be opened, and neither
// costs the others their write.

#include "ProvisionFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace ProvisionFixtures;

class TestCliProvisionPorts : public CProvisionTest
{
    Q_OBJECT

private slots:
    // A port that another program has open is reported with its holder and
    // gets nothing; the others are done as usual.
    void busyPortIsReportedNotWritten()
    {
        CSimProcess good, held;
        QVERIFY(StartSim(good, QStringLiteral("bgood.img"),
                         {QStringLiteral("--serial"), QStringLiteral("41")}));
        QVERIFY(StartSim(held, QStringLiteral("bheld.img"),
                         {QStringLiteral("--serial"), QStringLiteral("42")}));
        const QString golden = MakeGolden(QStringLiteral("bgood.img"));
        const QByteArray heldBefore = ReadAll(Path(QStringLiteral("bheld.img")));
        // Opened without exclusive use, as a terminal program or a script would.
        QProcess holder;
        holder.start(QStringLiteral("sh"),
                     {QStringLiteral("-c"), QStringLiteral("exec 3<>\"$0\"; echo held; sleep 60"),
                      held.Port()});
        QVERIFY(holder.waitForReadyRead(5000));
        const QString csv = Path(QStringLiteral("busy.csv"));
        const CliRun r =
            RunCli({QStringLiteral("--ports"), good.Port(), QStringLiteral("--ports"), held.Port(),
                    QStringLiteral("provision"), QStringLiteral("--in"), golden,
                    QStringLiteral("--report"), csv, QStringLiteral("--json")});
        holder.kill();
        holder.waitForFinished();
        QCOMPARE(r.status, 0);
        QCOMPARE(ReadAll(Path(QStringLiteral("bheld.img"))), heldBefore);
        const QList<QStringList> rows = ReadCsv(csv);
        // The held port has its row too: every port given to the batch has one.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(ResultsOf(rows, good.Port()), QStringList{QStringLiteral("ok")});
        QCOMPARE(ResultsOf(rows, held.Port()), QStringList{QStringLiteral("not opened")});
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        const QJsonArray skipped = o.value(QStringLiteral("skipped")).toArray();
        QCOMPARE(skipped.size(), 1);
        QCOMPARE(skipped[0].toObject().value(QStringLiteral("port")).toString(), held.Port());
        QCOMPARE(skipped[0].toObject().value(QStringLiteral("state")).toString(),
                 QStringLiteral("busy"));
        QVERIFY2(r.err.contains(held.Port() + QStringLiteral(": занят")), qPrintable(r.err));
    }

    // Three units, one of them silent: two written and proved, and the
    // silent one named in the summary, in the report and in --json.
    void silentUnitHasItsRow()
    {
        CSimProcess a, b, silent;
        QVERIFY(StartSim(a, QStringLiteral("sa.img"),
                         {QStringLiteral("--serial"), QStringLiteral("51")}));
        QVERIFY(StartSim(b, QStringLiteral("sb.img"),
                         {QStringLiteral("--serial"), QStringLiteral("52")}));
        QVERIFY(StartSim(
            silent, QStringLiteral("sc.img"),
            {QStringLiteral("--serial"), QStringLiteral("53"), QStringLiteral("--silent")}));
        const QString golden = MakeGolden(QStringLiteral("sa.img"));
        const QByteArray silentBefore = ReadAll(Path(QStringLiteral("sc.img")));
        const QString csv = Path(QStringLiteral("silent.csv"));
        const CliRun r = RunCli({QStringLiteral("--ports"), a.Port(), QStringLiteral("--ports"),
                                 b.Port(), QStringLiteral("--ports"), silent.Port(),
                                 QStringLiteral("provision"), QStringLiteral("--in"), golden,
                                 QStringLiteral("--report"), csv, QStringLiteral("--json")});
        // The two units that answered are what the status is about.
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(ReadAll(Path(QStringLiteral("sc.img"))), silentBefore);
        const QList<QStringList> rows = ReadCsv(csv);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(ResultsOf(rows, a.Port()), QStringList{QStringLiteral("ok")});
        QCOMPARE(ResultsOf(rows, b.Port()), QStringList{QStringLiteral("ok")});
        QCOMPARE(ResultsOf(rows, silent.Port()), QStringList{QStringLiteral("no answer")});
        QVERIFY2(r.err.contains(QStringLiteral("Итого приборов: 2; готово: 2.")),
                 qPrintable(r.err));
        QVERIFY2(
            r.err.contains(QStringLiteral("Прибор не ответил на портах: %1.").arg(silent.Port())),
            qPrintable(r.err));
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        const QJsonArray skipped = o.value(QStringLiteral("skipped")).toArray();
        QCOMPARE(skipped.size(), 1);
        QCOMPARE(skipped[0].toObject().value(QStringLiteral("port")).toString(), silent.Port());
        QCOMPARE(skipped[0].toObject().value(QStringLiteral("state")).toString(),
                 QStringLiteral("silent"));
    }
};

QTEST_GUILESS_MAIN(TestCliProvisionPorts)
#include "tst_cli_provisionports.moc"
