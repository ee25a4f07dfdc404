#pragma once

#include "model/BackupStore.h"
#include "model/Reporter.h"
#include "model/Result.h"
#include "model/SensorCatalog.h"

#include <QStringList>
#include <QTextStream>

// Exit statuses of dravo-cli.
enum CliExit : int
{
    ExitOk = 0,
    ExitDevice = 1, // converter unreachable, read/write failed, verify differs
    ExitUsage = 2,  // usage, unknown names, unreadable or short files
    ExitCheck = 3,  // a parameter check failed, nothing written
};

// Text from outside (a USB adapter's strings, a process name, a catalog
// name, a file name) as the terminal may show it: control characters (C0
// but the line feed and tab, DEL, C1) escaped as \xHH, so that no string a
// device or a file chose can move the cursor or rewrite the screen.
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
    // Standard output and error, unless the caller gave its own devices.
    QTextStream out{stdout};
    QTextStream err{stderr};
    CStreamReporter reporter{err};
    // Copies of every image read or proved (--backup-dir; none with --no-backup).
    CBackupStore backups;

    // The message as one line on standard error; returns `status` so a command can `return
    // Fail(...)`.
    int Fail(int status, const QString& message);
    // The same for a core result that failed; one without a message prints nothing.
    int Fail(int status, const CResult& result);
};
