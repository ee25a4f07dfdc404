// Every dravo-cli example of the README and the manual pages runs as shown,
// with the port replaced by a simulator's, and exits as the text says it
// does: the blocks of a document in their order, in one folder and one
// shell session (its files and exports carry on), as a reader would type
// them. An example with a port the test has no simulator for fails, so that a
// new example cannot go unrun.

#include "DocExamples.h"

#include "support/CliProcess.h"
#include "support/ImageBytes.h"
#include "support/PgServer.h"
#include "support/SimProcess.h"

#include "model/ConverterIdentity.h"
#include "model/ParamDravo.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

Q_DECLARE_METATYPE(DocBlock)

namespace {

// The simulators and the folder a document's examples run in: /dev/ttyUSB0..3
// (and the network ports named in the examples) are simulators linked into
// ports/, the home folder is the document's own.
class CBench
{
public:
    CBench()
    {
        QDir(m_Dir.path()).mkpath(QStringLiteral("ports"));
        QDir(m_Dir.path()).mkpath(QStringLiteral("home"));
        QDir(m_Dir.path()).mkpath(QStringLiteral("sims"));
        m_Env = QProcessEnvironment::systemEnvironment();
        m_Env.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
        m_Env.remove(QStringLiteral("XDG_DATA_HOME"));
        m_Env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("home/.config")));
        m_Env.remove(QStringLiteral("DRAVO_STORE"));
        m_Env.remove(QStringLiteral("DRAVO_STATION"));
        m_Env.insert(QStringLiteral("PATH"),
                     CSimProcess::BinDir() + u':' + m_Env.value(QStringLiteral("PATH")));
    }
    QString Path(const QString& name) const { return m_Dir.filePath(name); }
    QString Port(int n) const { return Path(QStringLiteral("ports/ttyUSB%1").arg(n)); }
    QProcessEnvironment& Env() { return m_Env; }

    bool Start()
    {
        for (int n = 0; n < 4; ++n) {
            m_Sims.push_back(std::make_unique<CSimProcess>());
            if (!StartSim(n, {}))
                return false;
        }
        return true;
    }
    // Simulator n again, on the same port with the image it kept.
    bool StartSim(int n, const QStringList& extra)
    {
        const QString save = Path(QStringLiteral("sims/%1.img").arg(n));
        QStringList args{QStringLiteral("--link"),   Port(n),
                         QStringLiteral("--save"),   save,
                         QStringLiteral("--serial"), QString::number(61 + n)};
        if (QFile::exists(save))
            args << QStringLiteral("--image") << save;
        return m_Sims[size_t(n)]->Start(args + extra);
    }

    // One line through the shell, in the folder, with the session's environment.
    CliRun Shell(const QString& command, int timeoutMs = 120000)
    {
        QProcess p;
        p.setProcessEnvironment(m_Env);
        p.setWorkingDirectory(m_Dir.path());
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
        CliRun r;
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // A write to /dev/ttyUSB0 cut short after 20 blocks (the converter stops
    // answering), which `resume` then finishes or takes back.
    bool CutAWriteShort()
    {
        const QString held = Path(QStringLiteral("sims/0.img"));
        CParamDravo image = Image(held);
        // A change before block 20 and one after it, so that the converter
        // holds part of each image.
        image.SetLpfTimeConst(image.LpfTimeConst() + 1.0f);
        image.SetByte(320, quint8(image.Byte(320) ^ 0x5A));
        WriteAll(Path(QStringLiteral("cut.img")), Bytes(image));
        // The command's requests: 65 for its read, 13 for the identity, block
        // k at 79 + k; block 20 and its one retry are lost.
        if (!StartSim(0, {QStringLiteral("--drop-request"), QStringLiteral("99"),
                          QStringLiteral("--drop-request"), QStringLiteral("100")}))
            return false;
        const CliRun cut =
            Shell(QStringLiteral("dravo-cli write --port %1 --in cut.img").arg(Port(0)));
        return StartSim(0, {}) && cut.status == 1;
    }

    // The newest copy kept of the unit on /dev/ttyUSB0.
    QString NewestCopy()
    {
        const QString unit = UnitFingerprint(Image(Path(QStringLiteral("sims/0.img"))));
        const QDir copies(Path(QStringLiteral("home/.local/share/dravo-configurator/backups/")) +
                          unit);
        const QStringList files =
            copies.entryList({QStringLiteral("*.img")}, QDir::Files, QDir::Name);
        return files.isEmpty() ? QString() : copies.filePath(files.last());
    }

private:
    QTemporaryDir m_Dir;
    QProcessEnvironment m_Env;
    std::vector<std::unique_ptr<CSimProcess>> m_Sims;
};

} // namespace

class TestCliExamples : public QObject
{
    Q_OBJECT

    std::map<QString, std::unique_ptr<CBench>> m_Benches;
    CPgServer m_Server;

    // The example with every port (and the plant's database) replaced by the test's own.
    QString AsRun(CBench& bench, QString command)
    {
        command.replace(QLatin1String("build/bin/dravo-cli"), QLatin1String("dravo-cli"));
        const std::pair<QString, QString> ports[] = {
            {QStringLiteral("'/dev/ttyUSB*'"),
             QStringLiteral("'%1*'").arg(bench.Path("ports/ttyUSB"))},
            {QStringLiteral("'/tmp/dravo*'"),
             QStringLiteral("'%1*'").arg(bench.Path("ports/ttyUSB"))},
            {QStringLiteral("/dev/ttyUSB0"), bench.Port(0)},
            {QStringLiteral("/tmp/dravo0"), bench.Port(0)},
            {QStringLiteral("rfc2217://127.0.0.1:4001"), bench.Port(0)},
            {QStringLiteral("rfc2217://10.0.0.5:4001"), bench.Port(1)},
            {QStringLiteral("rfc2217://10.0.0.5:4002"), bench.Port(2)},
            {QStringLiteral("socket://10.0.0.6:2000"), bench.Port(3)},
            {QStringLiteral("postgresql://dravo@db.plant.example/dravo"), m_Server.Url()},
        };
        for (const auto& [shown, ours] : ports)
            command.replace(shown, ours);
        // The demo converter unpaced: how an example exits does not depend on
        // the line's pace (demo.tst_demoport runs the paced one), which only
        // made the demo's examples take a minute and a half.
        if (!command.contains(QLatin1String("--demo-fast")))
            command.replace(QRegularExpression(QStringLiteral("--demo(?= |$)")),
                            QStringLiteral("--demo --demo-fast"));
        if (command.contains(QLatin1String("<unit>/<file>.img")))
            command.replace(QRegularExpression(QStringLiteral("~/\\S*<unit>/<file>\\.img")),
                            bench.NewestCopy());
        return command;
    }

private slots:
    void initTestCase() { QVERIFY(QFile::exists(CSimProcess::BinDir() + "/dravo-cli")); }
    void cleanupTestCase() { m_Benches.clear(); }

    void examplesRunAsShown_data()
    {
        QTest::addColumn<DocBlock>("block");
        int count = 0;
        for (const QString& doc :
             {QStringLiteral("README.md"), QStringLiteral("packaging/dravo-cli.h2m"),
              QStringLiteral("packaging/dravo-sim.h2m"),
              QStringLiteral("packaging/dravo-configurator.h2m")}) {
            for (const DocBlock& b :
                 DocExamples::Read(QStringLiteral(DRAVO_SOURCE_DIR "/") + doc, doc)) {
                count += int(b.examples.size());
                QTest::newRow(qPrintable(QStringLiteral("%1:%2").arg(doc).arg(b.line))) << b;
            }
        }
        // The README and the manual pages do have examples: none found is a broken parse.
        QVERIFY(count > 20);
    }
    void examplesRunAsShown()
    {
        QFETCH(DocBlock, block);
        std::unique_ptr<CBench>& bench = m_Benches[block.document];
        if (!bench) {
            bench = std::make_unique<CBench>();
            QVERIFY(bench->Start());
        }
        for (const DocExample& e : block.examples) {
            if (e.command.contains(QLatin1String("postgresql://"))) {
                if (const QString missing = CPgServer::Missing(); !missing.isEmpty())
                    QSKIP(qPrintable(missing));
                QVERIFY2(m_Server.Start(), qPrintable(m_Server.Error()));
            }
            const QString where =
                QStringLiteral("%1:%2: %3").arg(block.document).arg(e.line).arg(e.command);
            if (e.env) {
                const QString assignment = AsRun(*bench, e.command.mid(7));
                const qsizetype eq = assignment.indexOf(u'=');
                bench->Env().insert(assignment.left(eq), assignment.mid(eq + 1));
                continue;
            }
            // What `resume` is for: a write cut short.
            if (e.command.contains(QLatin1String(" resume ")))
                QVERIFY2(bench->CutAWriteShort(), qPrintable(where));
            const QString command = AsRun(*bench, e.command);
            // Every port is one of ours: a new example's port needs its simulator here.
            for (const QString& foreign :
                 {QStringLiteral("/dev/"), QStringLiteral("rfc2217://"),
                  QStringLiteral("socket://"), QStringLiteral("/tmp/dravo"), QStringLiteral("<"),
                  QStringLiteral("db.plant.example")})
                QVERIFY2(!command.contains(foreign),
                         qPrintable(QStringLiteral("%1: no simulator for its port").arg(where)));
            const CliRun r = bench->Shell(command);
            QVERIFY2(
                r.status == e.status,
                qPrintable(QStringLiteral("%1\n  ran as %6\n  exited %2, the text says %3\n%4%5")
                               .arg(where)
                               .arg(r.status)
                               .arg(e.status)
                               .arg(QString::fromUtf8(r.out), r.err, command)));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliExamples)
#include "tst_cli_examples.moc"
