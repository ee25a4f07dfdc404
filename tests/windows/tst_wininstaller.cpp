// The installer under Wine: a silent install per machine (the programs and
// only their DLLs, translations, the demo's templates, the licences and the
// README's Windows part in Program Files, the Start menu's entries, the
// entry in Apps & features with the tree's version), the installed programs
// reading, writing and proving a converter on a COM port, the Start menu's
// demo entry doing the same with the demo converter inside the program, and
// a silent uninstall that takes all of it away and leaves the user's copies
// and the demo's converter.

#include "ConfiguratorRun.h"
#include "WinPrograms.h"
#include "WineRig.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kUninstallKey = QStringLiteral(
    "HKEY_LOCAL_"
    "MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DravoConfigurator");

QString InstallDir()
{
    return qEnvironmentVariable("ProgramW6432", qEnvironmentVariable("ProgramFiles")) +
           QStringLiteral("/Dravo Configurator");
}

QString StartMenu()
{
    return qEnvironmentVariable("ProgramData") +
           QStringLiteral("/Microsoft/Windows/Start Menu/Programs");
}

QString UserCopies()
{
    return qEnvironmentVariable("LOCALAPPDATA") + QStringLiteral("/dravo-configurator/backups");
}

// What the demo keeps of its own: its converter's image and its copies.
QString DemoFolder()
{
    return qEnvironmentVariable("LOCALAPPDATA") + QStringLiteral("/dravo-configurator/demo");
}

// The field's value as `read` prints it: "LpfTimeConst:   2.5 s".
QString FieldOf(const QByteArray& out, const QString& key)
{
    const QRegularExpression line(QLatin1Char('^') + key + QStringLiteral(":\\s*(\\S+)"),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(out)).captured(1);
}

} // namespace

class TestWinInstaller : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        if (!QFileInfo::exists(QStringLiteral(DRAVO_INSTALLER)))
            QSKIP("no installer: scripts/windows.sh installer makes it");
    }

    void installsSilentlyPerMachine()
    {
        const WinRun r = RunWindowsProgram(QStringLiteral(DRAVO_INSTALLER), {QStringLiteral("/S")});
        QCOMPARE(r.status, 0);
        const QDir dir(InstallDir());
        for (const char* file :
             {"dravo-configurator.exe", "dravo-cli.exe", "uninstall.exe", "Qt6Core.dll", "qt.conf",
              "LICENSE.txt", "README.txt", "platforms/qwindows.dll", "sqldrivers/qsqlpsql.dll",
              "translations/qtbase_ru.qm", "demo/README.txt", "demo/ImgEEPROM/TcplK.dat",
              "ImgEEPROM/README.txt", "licenses/Qt.txt", "licenses/libpq.txt",
              "licenses/gensio.txt", "licenses/qrencode.txt", "licenses/gcc-runtime.txt",
              "licenses/mingw-w64.txt"})
            QVERIFY2(dir.exists(QLatin1String(file)), file);
        // Every demo template the build made, and no real one: the folder
        // for the manufacturer's holds only what says what goes there.
        QCOMPARE(dir.entryList({QStringLiteral("*.dat")}, QDir::Files).size(), 0);
        QVERIFY(QDir(dir.filePath(QStringLiteral("demo/ImgEEPROM")))
                    .entryList({QStringLiteral("*.dat")}, QDir::Files) ==
                QDir(QStringLiteral(DRAVO_BIN_DIR "/demo/ImgEEPROM"))
                    .entryList({QStringLiteral("*.dat")}, QDir::Files));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("ImgEEPROM"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("README.txt")});
        // Only what the programs import: no Qt module they do without.
        QVERIFY(!dir.exists(QStringLiteral("Qt6Network.dll")));
        // Both entries start the installed window, the demo's with --demo.
        for (const auto& [entry, arguments] :
             {std::pair{"Конфигуратор Dravo.lnk", ""},
              std::pair{"Dravo Configurator (demo).lnk", "--demo"}}) {
            const Shortcut lnk =
                ReadShortcut(StartMenu() + QLatin1Char('/') + QString::fromUtf8(entry));
            QVERIFY2(
                lnk.program.endsWith(QStringLiteral("/Dravo Configurator/dravo-configurator.exe"),
                                     Qt::CaseInsensitive),
                qPrintable(QString::fromUtf8(entry) + QStringLiteral(": ") + lnk.program));
            QCOMPARE(lnk.arguments, QString::fromUtf8(arguments));
        }
        const QSettings key(kUninstallKey, QSettings::NativeFormat);
        QCOMPARE(key.value(QStringLiteral("DisplayName")).toString(),
                 QStringLiteral("Dravo Configurator"));
        QCOMPARE(key.value(QStringLiteral("DisplayVersion")).toString(),
                 QStringLiteral(DRAVO_VERSION_TEXT));
        QVERIFY(key.value(QStringLiteral("QuietUninstallString")).toString().contains("/S"));
    }

    void installedCliReadsInRussian()
    {
        WINE_RIG_PORT(com, "CONVERTER");
        // The copies go where they go for every user: %LOCALAPPDATA%.
        const WinRun r = RunWindowsProgram(InstallDir() + QStringLiteral("/dravo-cli.exe"),
                                           {QStringLiteral("--lang"), QStringLiteral("ru"),
                                            QStringLiteral("read"), QStringLiteral("--port"), com});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("Термопара ТХА (K)"), r.out.constData());
        QVERIFY(!QDir(UserCopies()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    void installedWindowReadsWritesAndProves()
    {
        WINE_RIG_PORT(com, "CONVERTER");
        if (WineRig::Path("FILES").isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("no X server for the window: run under tests/windows/run.sh with Xvfb installed");
        const QString image = WineRig::Path("CONVERTER_IMAGE");
        const QString lpf = ConfiguratorRun::Kept(image).LpfTimeConst() == 6.5f
                                ? QStringLiteral("5.5")
                                : QStringLiteral("6.5");
        ConfiguratorRun::Options o;
        o.exe = InstallDir() + QStringLiteral("/dravo-configurator.exe");
        o.port = com;
        o.trace = m_Dir.filePath(QStringLiteral("installed.log"));
        o.backups = m_Dir.filePath(QStringLiteral("backups"));
        o.files = WineRig::Path("FILES");
        o.name = QStringLiteral("installed");
        o.lpf = lpf;
        ConfiguratorRun::Drive(o);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ConfiguratorRun::Kept(image).LpfTimeConst(), lpf.toFloat());
    }

    // The Start menu's demo entry: the installed window on the demo converter
    // inside it, with the demo templates installed beside it; what it writes
    // is proved by reading back, and the installed dravo-cli.exe finds it
    // there on its next run.
    void installedDemoReadsWritesAndProves()
    {
        if (WineRig::Path("FILES").isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("no X server for the window: run under tests/windows/run.sh with Xvfb installed");
        // A fresh demo converter: its time constant is 1 s.
        QVERIFY(QDir(DemoFolder()).removeRecursively());
        const Shortcut lnk =
            ReadShortcut(StartMenu() + QStringLiteral("/Dravo Configurator (demo).lnk"));
        ConfiguratorRun::Options o;
        o.exe = lnk.program;
        o.demo = QProcess::splitCommand(lnk.arguments);
        o.trace = m_Dir.filePath(QStringLiteral("demo.log"));
        o.files = WineRig::Path("FILES");
        o.name = QStringLiteral("demo");
        o.lpf = QStringLiteral("3.5");
        ConfiguratorRun::Drive(o);
        if (QTest::currentTestFailed())
            return;
        // Only the demo converter was opened.
        QFile trace(o.trace);
        QVERIFY(trace.open(QIODevice::ReadOnly));
        QVERIFY(!trace.readAll().contains("COM"));
        const WinRun r = RunWindowsProgram(InstallDir() + QStringLiteral("/dravo-cli.exe"),
                                           {QStringLiteral("--lang"), QStringLiteral("ru"),
                                            QStringLiteral("--demo"), QStringLiteral("--demo-fast"),
                                            QStringLiteral("read"), QStringLiteral("--port"),
                                            QStringLiteral("demo:")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(FieldOf(r.out, QStringLiteral("LpfTimeConst")), o.lpf);
        // The demo's copies are its own, apart from the real converters'.
        QVERIFY(!QDir(DemoFolder() + QStringLiteral("/backups"))
                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                     .isEmpty());
    }

    void uninstallsSilentlyAndKeepsTheCopies()
    {
        const QStringList copies = QDir(UserCopies()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // The uninstaller runs on from a copy of itself and ends on its own.
        const WinRun r = RunWindowsProgram(InstallDir() + QStringLiteral("/uninstall.exe"),
                                           {QStringLiteral("/S")});
        QCOMPARE(r.status, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(InstallDir()), 60000);
        for (const char* entry : {"Конфигуратор Dravo.lnk", "Dravo Configurator (demo).lnk"})
            QVERIFY(!QFileInfo::exists(StartMenu() + QLatin1Char('/') + QString::fromUtf8(entry)));
        QVERIFY(!QSettings(kUninstallKey, QSettings::NativeFormat)
                     .contains(QStringLiteral("DisplayName")));
        QCOMPARE(QDir(UserCopies()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), copies);
        QVERIFY(QFileInfo::exists(DemoFolder() + QStringLiteral("/converter.img")));
    }
};

QTEST_MAIN(TestWinInstaller)
#include "tst_wininstaller.moc"
