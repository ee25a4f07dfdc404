// dravo-cli: the converter's configuration from a terminal.

#include "CliMain.h"

#include "link/StopSignals.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dravo-cli"));
    // A stop never cuts a write in half; a closed pipe costs output only.
    StopSignals::Install();
    return CliMain(app.arguments());
}
