#include "CommonOptions.h"

#include "Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace CommonOptions {

void Add(QCommandLineParser& parser)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(DRAVO_VERSION));
    parser.addVersionOption();
    parser.addOption(
        {QStringLiteral("ports"),
         QStringLiteral("Search only the ports matching PATTERN (a glob; repeatable)."),
         QStringLiteral("PATTERN")});
    parser.addOption({QStringLiteral("data-dir"),
                      QStringLiteral("Folder holding Sensors.dat and ImgEEPROM/ (default: the "
                                     "program's folder)."),
                      QStringLiteral("DIR")});
}

QStringList PortPatterns(const QCommandLineParser& parser)
{
    return parser.values(QStringLiteral("ports"));
}

QString DataDir(const QCommandLineParser& parser)
{
    const QString dir = parser.value(QStringLiteral("data-dir"));
    if (!dir.isEmpty())
        return QDir(dir).absolutePath();
    // Beside the program, as in a build tree; an installed program finds its
    // data in the shared data folder.
    const QString beside = QCoreApplication::applicationDirPath();
    const QDir shared(beside + QStringLiteral("/../share/dravo-configurator"));
    if (!QFile::exists(beside + QStringLiteral("/Sensors.dat")) &&
        !QFile::exists(beside + QStringLiteral("/ImgEEPROM")) && shared.exists())
        return shared.absolutePath();
    return beside;
}

} // namespace CommonOptions
