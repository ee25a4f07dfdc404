// Files the programs write where the user points them: a FIFO nobody reads
// is refused at once instead of hanging the program, a link is replaced
// instead of written through (its target stays as it was), and a link that
// leads nowhere is refused, creating nothing where it points.

#include "support/CliProcess.h"
#include "support/ImageBytes.h"
#include "support/SimProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Long enough for any of the commands here; a program that hangs on its
// output ends with status -1 instead.
constexpr int kNoHangMs = 20000;

enum class Target
{
    Fifo,
    LinkToFile,
    DanglingLink,
};

} // namespace

Q_DECLARE_METATYPE(Target)

class TestCliOutputs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    CSimProcess m_Sim;
    QString m_Image;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Sim.Start({QStringLiteral("--link"), Path(QStringLiteral("port")),
                             QStringLiteral("--sensor"), QStringLiteral("7")}));
        // An image for the commands that need a file.
        m_Image = Path(QStringLiteral("unit.img"));
        const CliRun r =
            RunCli({QStringLiteral("--no-backup"), QStringLiteral("read"), QStringLiteral("--port"),
                    m_Sim.Port(), QStringLiteral("--out"), m_Image});
        QVERIFY2(r.status == 0, qPrintable(r.err));
    }

    void outputs_data()
    {
        QTest::addColumn<QStringList>("args"); // @OUT@ stands for the output's name
        QTest::addColumn<Target>("target");
        const QStringList read{QStringLiteral("read"), QStringLiteral("--out"),
                               QStringLiteral("@OUT@")};
        const QStringList record{QStringLiteral("record"), QStringLiteral("@IMAGE@"),
                                 QStringLiteral("--out"), QStringLiteral("@OUT@")};
        const QStringList trace{QStringLiteral("--trace"), QStringLiteral("@OUT@"),
                                QStringLiteral("versions")};
        const QStringList report{QStringLiteral("provision"), QStringLiteral("--in"),
                                 QStringLiteral("@IMAGE@"), QStringLiteral("--report"),
                                 QStringLiteral("@OUT@")};
        const std::pair<const char*, QStringList> commands[] = {{"read --out", read},
                                                                {"record --out", record},
                                                                {"--trace", trace},
                                                                {"provision --report", report}};
        const std::pair<const char*, Target> targets[] = {{"FIFO", Target::Fifo},
                                                          {"link to a file", Target::LinkToFile},
                                                          {"dangling link", Target::DanglingLink}};
        for (const auto& [command, args] : commands)
            for (const auto& [name, target] : targets)
                QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(QLatin1String(command), QLatin1String(name))))
                    << args << target;
    }
    void outputs()
    {
        QFETCH(QStringList, args);
        QFETCH(Target, target);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        // What a link points at: an existing file that must stay as it is,
        // or a name in a folder of its own where nothing may appear.
        const QString victim = dir.filePath(QStringLiteral("victim"));
        const QString nowhere = dir.filePath(QStringLiteral("etc/created-through-link"));
        QDir(dir.path()).mkpath(QStringLiteral("etc"));
        switch (target) {
        case Target::Fifo:
            QCOMPARE(::mkfifo(QFile::encodeName(out).constData(), 0600), 0);
            break;
        case Target::LinkToFile:
            WriteAll(victim, "kept as it was");
            QVERIFY(QFile::link(victim, out));
            break;
        case Target::DanglingLink:
            QVERIFY(QFile::link(nowhere, out));
            break;
        }
        QStringList command{QStringLiteral("--no-backup"), QStringLiteral("--ports"), m_Sim.Port()};
        for (QString a : args) {
            a.replace(QStringLiteral("@OUT@"), out).replace(QStringLiteral("@IMAGE@"), m_Image);
            command << a;
        }
        // read and versions work on the simulator, provision on every listed port.
        if (args.contains(QStringLiteral("read")) || args.contains(QStringLiteral("versions")))
            command << QStringLiteral("--port") << m_Sim.Port();
        const CliRun r = RunCli(command, kNoHangMs);
        QVERIFY2(r.status != -1, "the program hung on its output");
        switch (target) {
        case Target::Fifo:
            QVERIFY2(r.status != 0, qPrintable(r.err));
            QVERIFY2(r.err.contains(out), qPrintable(r.err));
            QVERIFY(QFileInfo(out).exists() && !QFileInfo(out).isFile());
            break;
        case Target::LinkToFile:
            QVERIFY2(r.status == 0 || args.contains(QStringLiteral("provision")),
                     qPrintable(r.err));
            QCOMPARE(ReadAll(victim), QByteArray("kept as it was"));
            QVERIFY(!QFileInfo(out).isSymLink());
            QVERIFY(QFileInfo(out).isFile());
            QVERIFY(QFileInfo(out).size() > 0);
            break;
        case Target::DanglingLink:
            QVERIFY2(r.status != 0, qPrintable(r.err));
            QVERIFY2(r.err.contains(out), qPrintable(r.err));
            QVERIFY(!QFileInfo::exists(nowhere));
            break;
        }
    }
};

QTEST_GUILESS_MAIN(TestCliOutputs)
#include "tst_cli_outputs.moc"
