#pragma once

#include "model/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

class QCommandLineParser;

namespace DemoMode {
class CScope;
}

// --ports PATTERN (repeatable), --data-dir DIR, --rs485, --net-latency MS, --lang and
// --version, which every program takes.
namespace CommonOptions {

// --version, --data-dir and --lang: what every program takes, the simulator too.
void AddBasic(QCommandLineParser& parser);
// --ports, --rs485 and --net-latency: the programs that look for converters on ports.
void AddPorts(QCommandLineParser& parser);
// AddBasic and AddPorts.
void Add(QCommandLineParser& parser);

// --demo and --demo-fast: the demo converter inside the program instead of
// real ones.
void AddDemo(QCommandLineParser& parser);
// Enables the demo in `scope` when --demo is given. Fails, saying why, for a
// --demo-fast without --demo.
CResult ApplyDemo(const QCommandLineParser& parser, DemoMode::CScope& scope);
QStringList PortPatterns(const QCommandLineParser& parser);
// The folder holding Sensors.dat and ImgEEPROM/: --data-dir, else, in a
// demo, the demo templates' folder, else the folder of the program (or the
// installed data folder).
QString DataDir(const QCommandLineParser& parser);
// --rs485: ports are opened in the kernel's RS-485 mode from now on;
// --net-latency MS: added to every read time-out of a network port. Both go
// into LineSettings, which the ports take as they open. Fails, saying why,
// for a --net-latency that is not a number of milliseconds.
CResult ApplyLine(const QCommandLineParser& parser);
// The same for a --rs485 or a --net-latency met where the parser does not see it.
void ApplyRs485();
CResult ApplyNetLatency(const QString& value);
// --lang ru|en, else `stored` (the configurator's saved choice), else the
// user's locale: installs that language's texts. Fails, saying why, for an
// unknown --lang.
CResult ApplyLanguage(const QCommandLineParser& parser, const QString& stored = QString());
// The same for a --lang met where the parser does not see it.
CResult ApplyLanguage(const QString& name);
// ApplyLanguage on `arguments` read by a parser that `addOptions` fills with
// the program's options, so that the parser the program then builds has its
// help in that language. A command line the parser refuses still gives its
// --lang; the program's own parser says what is wrong with it.
CResult ChooseLanguage(const std::function<void(QCommandLineParser&)>& addOptions,
                       const QStringList& arguments, const QString& stored = QString());

// --trace FILE, on the programs that talk to a converter.
void AddTrace(QCommandLineParser& parser);
// Starts the trace file when asked; fails, saying why, when it cannot be written.
CResult StartTrace(const QCommandLineParser& parser);

// --backup-dir DIR, of the programs that talk to a converter: the folder of
// the image copies, by default the one under $XDG_DATA_HOME.
void AddBackupDir(QCommandLineParser& parser);
QString BackupDir(const QCommandLineParser& parser);

// --store PATH|postgresql://[user@]host[:port]/dbname: where copies and
// records go; empty when not given ($DRAVO_STORE is looked at later).
void AddStore(QCommandLineParser& parser);
QString Store(const QCommandLineParser& parser);

// --store-timeout SECONDS, of the programs that keep copies: the longest a
// store may take for one call (StoreBound), by default 5 s. Fails, saying
// why, for a value that is not a whole number of seconds in range.
void AddStoreTimeout(QCommandLineParser& parser);
CResult ApplyStoreTimeout(const QCommandLineParser& parser);
// The same for a --store-timeout met where the parser does not see it.
CResult ApplyStoreTimeout(const QString& value);

} // namespace CommonOptions
