// dravo-configurator: the two-stage wizard that finds a Dravo converter,
// reads its parameters, lets them be edited and writes them back.

#include "app/DravoApp.h"
#include "app/WindowSettings.h"
#include "demo/DemoMode.h"
#include "link/DeviceMessages.h"
#include "link/StopSignals.h"
#include "link/Trace.h"
#include "link/platform/FileLimit.h"
#include "link/platform/ProcessEnd.h"
#include "startup/CommonOptions.h"
#include "startup/QtNotes.h"
#include "store/BackupStore.h"
#include "store/StoreChoice.h"
#include "ui/MessageBoxReporter.h"
#include "wizard/DravoDlg.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <clocale>
#include <cstdio>

namespace {
// Enough for a search and a read and write or two.
constexpr int kRecentTraceLines = 2000;

// The options with their help, added once the language is chosen.
void AddOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "ConfiguratorMain", "Конфигуратор Dravo: находит прибор на последовательном порту, читает "
                            "его параметры, даёт их изменить и записывает обратно."));
    parser.addHelpOption();
    CommonOptions::Add(parser);
    CommonOptions::AddDemo(parser);
    CommonOptions::AddTrace(parser);
    CommonOptions::AddBackupDir(parser);
    CommonOptions::AddStore(parser);
    CommonOptions::AddStoreTimeout(parser);
}

// --help and --version print text and end: they need no window.
bool AsksOnlyForText(int argc, char* argv[])
{
    static const QList<QByteArray> kTextOptions{"-h", "--help",    "-?",    "--help-all",
                                                "-v", "--version", "-help", "-version"};
    for (int i = 1; i < argc; ++i)
        if (kTextOptions.contains(QByteArray(argv[i])))
            return true;
    return false;
}

// Where Qt would find no screen it aborts, pointing at a reinstall; a
// platform chosen by hand (offscreen, vnc, ...) is trusted.
bool DisplayAvailable(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrncmp(argv[i], "-platform=", 10) == 0)
            return true;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
}

// Without a display: help and version as usual, otherwise one line and 1.
int RunWithoutDisplay(int argc, char* argv[])
{
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dravo-configurator"));
    const CResult language = CommonOptions::ChooseLanguage(
        AddOptions, QCoreApplication::arguments(), CWindowSettings().Language());
    QCommandLineParser parser;
    AddOptions(parser);
    parser.process(core); // --help and --version end here
    if (!language) {
        std::fprintf(stderr, "dravo-configurator: %s\n", qUtf8Printable(language.Message()));
        return 2;
    }
    std::fprintf(stderr, "dravo-configurator: %s\n", qUtf8Printable(CDravoDlg::NoDisplayText()));
    return 1;
}
} // namespace

static int RunWindow(int argc, char* argv[])
{
    // Every port, connection and thread takes descriptors: as many as the
    // system lets the program have, before it opens anything.
    FileLimit::RaiseToMost();
    // Qt's notes about the session (no runtime folder as root) are not ours to show.
    QtNotes::Quieten();
    if (AsksOnlyForText(argc, argv) || !DisplayAvailable(argc, argv))
        return RunWithoutDisplay(argc, argv);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dravo-configurator"));
    QApplication::setDesktopFileName(QStringLiteral("dravo-configurator"));
    // Numbers are shown and read with a point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");

    // The language first, so that --help and the parser's errors come in it.
    const CWindowSettings settings;
    const CResult language =
        CommonOptions::ChooseLanguage(AddOptions, QApplication::arguments(), settings.Language());
    QCommandLineParser parser;
    AddOptions(parser);
    parser.process(application);
    if (!language) {
        std::fprintf(stderr, "dravo-configurator: %s\n", qUtf8Printable(language.Message()));
        return 2;
    }
    QApplication::setApplicationDisplayName(DeviceMessages::AppCaption());
    if (const CResult line = CommonOptions::ApplyLine(parser); !line) {
        std::fprintf(stderr, "dravo-configurator: %s\n", qUtf8Printable(line.Message()));
        return 2;
    }
    if (const CResult bound = CommonOptions::ApplyStoreTimeout(parser); !bound) {
        std::fprintf(stderr, "dravo-configurator: %s\n", qUtf8Printable(bound.Message()));
        return 2;
    }
    // The window's exchange log shows the recent trace, file or not.
    Trace::KeepRecent(kRecentTraceLines);
    if (const CResult trace = CommonOptions::StartTrace(parser); !trace) {
        std::fprintf(stderr, "dravo-configurator: %s\n", qUtf8Printable(trace.Message()));
        return 2;
    }

    // --demo: the demo converter alone, with its own templates and copies;
    // the kept network ports and store are the real converters' and stay aside.
    DemoMode::CScope demo;
    if (const CResult demoOption = CommonOptions::ApplyDemo(parser, demo); !demoOption) {
        std::fprintf(stderr, "dravo-configurator: %s\n", qUtf8Printable(demoOption.Message()));
        return 2;
    }
    const bool demoRun = DemoMode::IsOn();
    QStringList patterns = CommonOptions::PortPatterns(parser);
    if (demoRun)
        patterns.prepend(DemoMode::PortName());
    CDravoApp app(CommonOptions::DataDir(parser), patterns);
    app.m_Demo = demoRun;
    // The network ports kept from the context menu's list, searched beside the others.
    if (!demoRun)
        app.m_NetPorts = settings.NetPorts();
    app.m_BackupDir = demoRun && !parser.isSet(QStringLiteral("backup-dir"))
                          ? DemoMode::BackupDir()
                          : CommonOptions::BackupDir(parser);
    // --store or $DRAVO_STORE, which must name a store; else the choice kept
    // from the context menu, left aside should it no longer name one.
    const QString given = demoRun ? CommonOptions::Store(parser).trimmed()
                                  : StoreChoice::Choose(CommonOptions::Store(parser));
    const QString address = given.isEmpty() && !demoRun ? settings.StoreAddress() : given;
    auto store = StoreChoice::Open(address, app.m_BackupDir, app.m_Sensors);
    if (!store && !given.isEmpty()) {
        std::fprintf(stderr, "dravo-configurator: %s\n", qUtf8Printable(store.Message()));
        return 2;
    }
    app.m_StoreAddress = store ? address : QString();
    app.m_Store = store ? store.Value() : std::make_shared<CBackupStore>(app.m_BackupDir);
    // Template paths are relative to the program folder, as the program's own are.
    QDir::setCurrent(app.m_ProgramDir);

    // SIGINT, SIGTERM and SIGHUP (a closed session) end the window as Exit
    // does: after a write that runs, never in its middle. A second Ctrl-C
    // ends it at once.
    StopSignals::Install();

    CMessageBoxReporter reporter;
    CDravoDlg wizard(app, reporter);
    QObject::connect(&wizard, &QDialog::finished, &application, &QCoreApplication::quit);
    StopSignals::NotifyOnly(&wizard, [&wizard] { wizard.OnCancel(); });
    wizard.show();
    return application.exec();
}

int main(int argc, char* argv[])
{
    EndProcess(RunWindow(argc, argv));
}
