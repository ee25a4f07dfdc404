// dravo-cli: the converter's configuration from a terminal.

#include "CliMain.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dravo-cli"));
    return CliMain(app.arguments());
}
