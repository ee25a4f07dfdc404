#include "CommonOptions.h"

#include "SerialPort.h"
#include "Trace.h"
#include "Version.h"
#include "model/DataFiles.h"
#include "model/BackupStore.h"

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
    parser.addOption({QStringLiteral("rs485"),
                      QStringLiteral("Let the serial driver raise RTS while sending (the "
                                     "kernel's RS-485 mode) instead of raising it ourselves.")});
}

void ApplyLine(const QCommandLineParser& parser)
{
    CSerialPort::SetKernelRs485(parser.isSet(QStringLiteral("rs485")));
}

void AddTrace(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("trace"),
                      QStringLiteral("Write every exchange with the converter to FILE, one line "
                                     "per request and reply, with its time and meaning."),
                      QStringLiteral("FILE")});
}

bool StartTrace(const QCommandLineParser& parser, QString& error)
{
    const QString path = parser.value(QStringLiteral("trace"));
    return path.isEmpty() || Trace::OpenFile(path, error);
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
    if (!QFile::exists(DataFiles::CatalogPath(beside)) &&
        !QFile::exists(DataFiles::Find(beside, QStringLiteral("ImgEEPROM"))) && shared.exists())
        return shared.absolutePath();
    return beside;
}

void AddBackupDir(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("backup-dir"),
                      QStringLiteral("Keep the copies of read and written images under DIR "
                                     "(default: %1).")
                          .arg(CBackupStore::DefaultRoot()),
                      QStringLiteral("DIR")});
}

QString BackupDir(const QCommandLineParser& parser)
{
    const QString dir = parser.value(QStringLiteral("backup-dir"));
    return dir.isEmpty() ? CBackupStore::DefaultRoot() : QDir(dir).absolutePath();
}

} // namespace CommonOptions
