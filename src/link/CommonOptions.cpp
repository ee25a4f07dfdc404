#include "CommonOptions.h"

#include "NetPort.h"
#include "SerialPort.h"
#include "Trace.h"
#include "Version.h"
#include "model/BackupStore.h"
#include "model/DataFiles.h"
#include "model/Language.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace CommonOptions {

void Add(QCommandLineParser& parser)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(DRAVO_VERSION));
    parser.addVersionOption();
    parser.addOption(
        {QStringLiteral("ports"),
         QStringLiteral("Search only the ports matching PATTERN (a glob; repeatable), or a port "
                        "behind a serial device server: rfc2217://HOST:PORT, socket://HOST:PORT."),
         QStringLiteral("PATTERN")});
    parser.addOption({QStringLiteral("data-dir"),
                      QStringLiteral("Folder holding Sensors.dat and ImgEEPROM/ (default: the "
                                     "program's folder)."),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("rs485"),
                      QStringLiteral("Let the serial driver raise RTS while sending (the "
                                     "kernel's RS-485 mode) instead of raising it ourselves.")});
    parser.addOption({QStringLiteral("net-latency"),
                      QStringLiteral("Add MS milliseconds to every read time-out on network ports "
                                     "(rfc2217://, socket://), for links slower than a LAN "
                                     "(default 0)."),
                      QStringLiteral("MS")});
    parser.addOption({QStringLiteral("lang"),
                      QStringLiteral("The language of the messages: ru or en (default: the "
                                     "user's locale, English for an English one)."),
                      QStringLiteral("LANG")});
}

namespace {
QString UnknownLanguage(const QString& name)
{
    return QCoreApplication::translate("CommonOptions",
                                       "--lang: неизвестный язык \"%1\" (ожидается ru или en).")
        .arg(name);
}
} // namespace

// Installs a language even when it fails, so the caller can print the returned message at once in
// a language the user reads.
CResult ApplyLanguage(const QCommandLineParser& parser, const QString& stored)
{
    const QString option = parser.value(QStringLiteral("lang"));
    // True also when --lang is absent. For --lang xx it is false, and Choose then gets an empty
    // name, as if the option had not been given.
    const bool known = !parser.isSet(QStringLiteral("lang")) || Language::Parse(option);
    // An unknown --lang is told in the language the user would otherwise get.
    Language::Install(
        Language::Choose(known ? option : QString(), stored, QLocale::system().uiLanguages()));
    if (!known)
        return CResult::Failed(UnknownLanguage(option));
    return CResult();
}

// Unlike the overload above, an unknown name here changes nothing: the language in use stays, and
// the message comes in it.
CResult ApplyLanguage(const QString& name)
{
    const auto code = Language::Parse(name);
    if (!code)
        return CResult::Failed(UnknownLanguage(name));
    Language::Install(*code);
    return CResult();
}

// Sets both values whether or not their options are present, so nothing stays from an earlier
// line. When the latency is refused, the RS-485 mode has already been set.
CResult ApplyLine(const QCommandLineParser& parser)
{
    CSerialPort::SetKernelRs485(parser.isSet(QStringLiteral("rs485")));
    if (parser.isSet(QStringLiteral("net-latency")))
        return ApplyNetLatency(parser.value(QStringLiteral("net-latency")));
    CNetPort::SetLatency(0);
    return CResult();
}

// A refused value leaves the latency as it was.
CResult ApplyNetLatency(const QString& value)
{
    // Up to a minute: more is no link a converter can be served over.
    constexpr int kMaxMs = 60000;
    bool ok = false;
    // Spaces around the number are allowed: " 250 " gives 250. Text, an empty value or a number
    // too big for int gives 0 with ok false, so ok must be tested too; -1 and 60001 fail the
    // range, 0 and 60000 pass.
    const int ms = value.trimmed().toInt(&ok);
    if (!ok || ms < 0 || ms > kMaxMs)
        return CResult::Failed(
            QCoreApplication::translate("CommonOptions",
                                        "--net-latency: \"%1\" не число миллисекунд от 0 до %2.")
                .arg(value)
                .arg(kMaxMs));
    CNetPort::SetLatency(ms);
    return CResult();
}

void AddTrace(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("trace"),
                      QStringLiteral("Write every exchange with the converter to FILE, one line "
                                     "per request and reply, with its time and meaning."),
                      QStringLiteral("FILE")});
}

// No --trace, or an empty file name, counts as success and opens nothing.
CResult StartTrace(const QCommandLineParser& parser)
{
    const QString path = parser.value(QStringLiteral("trace"));
    if (path.isEmpty())
        return CResult();
    return Trace::OpenFile(path);
}

// One entry for each --ports given, in the order typed; empty when there was none.
QStringList PortPatterns(const QCommandLineParser& parser)
{
    return parser.values(QStringLiteral("ports"));
}

QString DataDir(const QCommandLineParser& parser)
{
    const QString dir = parser.value(QStringLiteral("data-dir"));
    // Made absolute at once: the configurator later changes its current folder, and a relative
    // path would then lead elsewhere.
    if (!dir.isEmpty())
        return QDir(dir).absolutePath();
    // Beside the program, as in a build tree; an installed program finds its
    // data in the shared data folder.
    const QString beside = QCoreApplication::applicationDirPath();
    // For a program in /usr/bin this is /usr/share/dravo-configurator.
    const QDir shared(beside + QStringLiteral("/../share/dravo-configurator"));
    // Either the catalog or ImgEEPROM beside the program is enough to stay there. The shared
    // folder is used only when both are absent and it exists itself; otherwise the program's
    // folder is the answer, even without data.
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

// An empty --backup-dir means the default, like an absent one.
QString BackupDir(const QCommandLineParser& parser)
{
    const QString dir = parser.value(QStringLiteral("backup-dir"));
    return dir.isEmpty() ? CBackupStore::DefaultRoot() : QDir(dir).absolutePath();
}

void AddStore(QCommandLineParser& parser)
{
    parser.addOption(
        {QStringLiteral("store"),
         QStringLiteral("Keep the copies and provisioning records in STORE: a folder (the file "
                        "store), or a plant's database, postgresql://[user@]host[:port]/dbname, "
                        "whose password comes from ~/.pgpass or PGPASSWORD (default: "
                        "$DRAVO_STORE, else the file store in the --backup-dir folder)."),
         QStringLiteral("STORE")});
}

QString Store(const QCommandLineParser& parser)
{
    return parser.value(QStringLiteral("store"));
}

} // namespace CommonOptions
