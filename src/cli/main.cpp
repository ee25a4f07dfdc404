// dravo-cli: the converter's configuration from a terminal.

#include "CliMain.h"

#include "link/StopSignals.h"
#include "link/platform/Console.h"
#include "link/platform/FileLimit.h"
#include "link/platform/ProcessEnd.h"
#include "startup/QtNotes.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

static int Run(int argc, char** argv)
{
    // Every port, connection and thread takes descriptors: as many as the
    // system lets the program have, before it opens anything.
    FileLimit::RaiseToMost();
    // Qt's notes about the session (no runtime folder as root) are not ours to show.
    QtNotes::Quieten();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Only a command that draws a record needs fonts and painting; the rest
    // stays a core program that runs without a display or a platform plugin.
    std::unique_ptr<QCoreApplication> app;
    if (CliDraws(arguments)) {
        // A record goes into a file, never onto a screen. Windows' own
        // platform shows nothing unless asked and has the system's fonts;
        // its offscreen one has no fonts to put into a PDF.
#ifndef Q_OS_WIN
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("dravo-cli"));
    // Cyrillic and live lines in a console that takes them only when asked.
    Console::Prepare();
    // A stop never cuts a write in half; a closed pipe costs output only.
    StopSignals::Install();
    return CliMain(QCoreApplication::arguments());
}

int main(int argc, char** argv)
{
    EndProcess(Run(argc, argv));
}
