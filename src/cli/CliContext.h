#pragma once

#include "CountingDevice.h"

#include "model/Reporter.h"
#include "model/Result.h"
#include "model/SensorCatalog.h"
#include "model/Store.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <memory>

// Exit statuses of dravo-cli.
enum CliExit : int
{
    ExitOk = 0,
    ExitDevice = 1, // converter unreachable, read/write failed, verify differs
    ExitUsage = 2,  // usage, unknown names, unreadable or short files
    ExitCheck = 3,  // a parameter check failed, nothing written
};

// Text from outside as the terminal may show it (VisibleText::Escaped).
QString Printable(const QString& text);
// A message box text as one terminal line, printable.
QString OneLine(const QString& text);

// Messages for the user go to the error stream, one line each.
class CStreamReporter final : public CReporter
{
public:
    explicit CStreamReporter(QTextStream& err) : m_Err(err) {}
    void Report(const QString& caption, const QString& text, Kind kind) override;

private:
    QTextStream& m_Err;
};

// What every command gets: the global options and the catalog.
struct CliContext
{
    QStringList portPatterns;
    QString dataDir;
    bool json = false;
    SensorCatalog sensors;
    // Standard output (on its descriptor) or the caller's device, counted,
    // and declared before the streams that write to them.
    QFile stdoutFile;
    CCountingDevice outCount;
    // Standard output and error, unless the caller gave its own devices.
    QTextStream out{stdout};
    QTextStream err{stderr};
    // Standard error is the process's own and a terminal: a live progress line may be drawn.
    bool errIsTerminal = false;
    // Standard output is the process's own and a terminal: a person reads it
    // (a list's header line is for that person, not for a script).
    bool outIsTerminal = false;
    // The last message of Fail, for --json's error object.
    QString lastError;
    CStreamReporter reporter{err};
    // Copies of every image read or proved, and the records of provisioning:
    // the file store in backupDir, or what --store or $DRAVO_STORE names
    // (storeSpec); null with --no-backup.
    std::shared_ptr<IStore> store;
    QString storeSpec;
    QString backupDir;

    // The message as one line on standard error; returns `status` so a command can `return
    // Fail(...)`.
    int Fail(int status, const QString& message);
    // The same for a core result that failed; one without a message prints nothing.
    int Fail(int status, const CResult& result);
    // A refusal: the message, and that nothing was written (to the converter or the file).
    int Refuse(int status, const QString& message);
    // The command's end: with --json, a failure that printed nothing on standard
    // output prints {"error": TEXT, "status": N} there. Returns `status`.
    int Finish(int status);
};
