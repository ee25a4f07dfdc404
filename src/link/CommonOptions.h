#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

// --ports PATTERN (repeatable), --data-dir DIR, --rs485, --lang and --version, which every
// program takes.
namespace CommonOptions {

void Add(QCommandLineParser& parser);
QStringList PortPatterns(const QCommandLineParser& parser);
// The folder holding Sensors.dat and ImgEEPROM/: --data-dir, else the
// folder of the program.
QString DataDir(const QCommandLineParser& parser);
// --rs485: ports are opened in the kernel's RS-485 mode from now on.
void ApplyLine(const QCommandLineParser& parser);
// --lang ru|en, else `stored` (the configurator's saved choice), else the
// user's locale: installs that language's texts. False with `error` for an
// unknown --lang.
bool ApplyLanguage(const QCommandLineParser& parser, QString& error,
                   const QString& stored = QString());
// The same for a --lang met where the parser does not see it.
bool ApplyLanguage(const QString& name, QString& error);

// --trace FILE, on the programs that talk to a converter.
void AddTrace(QCommandLineParser& parser);
// Starts the trace file when asked; false with `error` when it cannot be written.
bool StartTrace(const QCommandLineParser& parser, QString& error);

// --backup-dir DIR, of the programs that talk to a converter: the folder of
// the image copies, by default the one under $XDG_DATA_HOME.
void AddBackupDir(QCommandLineParser& parser);
QString BackupDir(const QCommandLineParser& parser);

} // namespace CommonOptions
