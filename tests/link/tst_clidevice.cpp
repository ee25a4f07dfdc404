// dravo-cli search and versions against dravo-sim.

#include "support/CliProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

} // namespace

// Runs the command-line tool against simulator processes and judges it as a script would: by exit
// status, standard output and error output. The status is 0 when a converter answered, and 1 when
// none did or the port could not be opened. The search tests give the simulators links in a
// temporary directory and limit the search to it by a pattern, while the versions tests name one
// port directly.
class TestCliDevice : public QObject
{
    Q_OBJECT

private slots:
    void searchFindsTheConverter()
    {
        // Declared before the simulators and so destroyed after them: the directory outlives the
        // processes whose links it holds.
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("dravo0"));
        CSimProcess answering, silent;
        QVERIFY(answering.Start({QStringLiteral("--link"), link, QStringLiteral("--device-version"),
                                 QStringLiteral("400")}));
        // Matches the pattern too but never replies, so the search has to tell a port that opens
        // from one that answers.
        QVERIFY(silent.Start({QStringLiteral("--link"), dir.filePath(QStringLiteral("dravo1")),
                              QStringLiteral("--silent")}));
        const CliRun r = RunCli({QStringLiteral("--ports"), dir.filePath(QStringLiteral("dravo*")),
                                 QStringLiteral("--json"), QStringLiteral("search")});
        QCOMPARE(r.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value(QStringLiteral("chosen")).toString(), link);
        QCOMPARE(o.value(QStringLiteral("DeviceVersion")).toInt(), 400);
        // No loader version was passed above, so 5 is the simulator's default.
        QCOMPARE(o.value(QStringLiteral("LoaderVersion")).toInt(), 5);
        const QJsonArray ports = o.value(QStringLiteral("ports")).toArray();
        // Both matches are reported, with dravo0 first, although only the answering one is chosen.
        QCOMPARE(ports.size(), 2);
        QCOMPARE(ports[0].toObject().value(QStringLiteral("port")).toString(), link);
        QCOMPARE(ports[0].toObject().value(QStringLiteral("opened")).toBool(), true);
        QCOMPARE(ports[0].toObject().value(QStringLiteral("answered")).toBool(), true);
        QCOMPARE(ports[1].toObject().value(QStringLiteral("opened")).toBool(), true);
        QCOMPARE(ports[1].toObject().value(QStringLiteral("answered")).toBool(), false);
    }

    void searchWithoutConverterFails()
    {
        QTemporaryDir dir;
        CSimProcess silent;
        QVERIFY(silent.Start({QStringLiteral("--link"), dir.filePath(QStringLiteral("dravo0")),
                              QStringLiteral("--silent")}));
        // The options follow the command here and precede it in the test above; the tool has to
        // take both orders.
        const CliRun r =
            RunCli({QStringLiteral("search"), QStringLiteral("--json"), QStringLiteral("--ports"),
                    dir.filePath(QStringLiteral("dravo*"))});
        QCOMPARE(r.status, 1);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        // A missing key would read as undefined, for which isNull() is false, so "chosen" must be
        // present and null.
        QVERIFY(o.value(QStringLiteral("chosen")).isNull());
        QCOMPARE(o.value(QStringLiteral("ports")).toArray().size(), 1);

        // A pattern that matches no port ends with the same status as a silent one. Without --json
        // the message goes to standard output.
        const CliRun text =
            RunCli({QStringLiteral("--ports"), dir.filePath(QStringLiteral("none*")),
                    QStringLiteral("search")});
        QCOMPARE(text.status, 1);
        QVERIFY(QString::fromUtf8(text.out).contains(QStringLiteral("Прибор не обнаружен.")));
    }

    void versions()
    {
        CSimProcess sim;
        // Two different values, neither of them the loader default of 5, so that swapped or
        // ignored options would show.
        QVERIFY(sim.Start({QStringLiteral("--device-version"), QStringLiteral("1234"),
                           QStringLiteral("--loader-version"), QStringLiteral("77")}));
        const CliRun json = RunCli({QStringLiteral("--json"), QStringLiteral("versions"),
                                    QStringLiteral("--port"), sim.Port()});
        QCOMPARE(json.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(json.out).object();
        QCOMPARE(o.value(QStringLiteral("DeviceVersion")).toInt(), 1234);
        QCOMPARE(o.value(QStringLiteral("LoaderVersion")).toInt(), 77);

        const CliRun text =
            RunCli({QStringLiteral("versions"), QStringLiteral("--port"), sim.Port()});
        QCOMPARE(text.status, 0);
        // The whole output is compared, so an extra line or another order of the two fails the
        // test.
        QCOMPARE(QString::fromUtf8(text.out),
                 QStringLiteral("DeviceVersion: 1234\nLoaderVersion: 77\n"));
    }

    void versionsFailures()
    {
        QTemporaryDir dir;
        // Nothing creates this path, so the failure comes from opening the port, and the message
        // has to name it.
        const QString absent = dir.filePath(QStringLiteral("absent"));
        const CliRun missing =
            RunCli({QStringLiteral("versions"), QStringLiteral("--port"), absent});
        QCOMPARE(missing.status, 1);
        QVERIFY2(missing.err.contains(QStringLiteral("Ошибка oткрытия порта <%1>").arg(absent)),
                 qPrintable(missing.err));

        // This port opens but gives no reply. The status is again 1, and standard output stays
        // empty, so a script cannot take a failure for version numbers.
        CSimProcess silent;
        QVERIFY(silent.Start({QStringLiteral("--silent")}));
        const CliRun mute =
            RunCli({QStringLiteral("versions"), QStringLiteral("--port"), silent.Port()});
        QCOMPARE(mute.status, 1);
        QVERIFY(mute.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliDevice)
#include "tst_clidevice.moc"
