#pragma once

#include <QStringList>

struct CliContext;

// One entry per command: its name, the usage line, a line of help (marked
// for translation: CommandHelp) and the function that runs it with the
// command's own arguments.
struct CliCommand
{
    const char* name;
    const char* usage;
    const char* help;
    int (*run)(CliContext& ctx, const QStringList& args);
};

// All commands, in the order of the usage text.
const QList<CliCommand>& AllCommands();
// The command's help in the language in use.
QString CommandHelp(const CliCommand& command);

int RunCatalog(CliContext& ctx, const QStringList& args);
int RunShow(CliContext& ctx, const QStringList& args);
int RunSearch(CliContext& ctx, const QStringList& args);
int RunVersions(CliContext& ctx, const QStringList& args);
int RunPorts(CliContext& ctx, const QStringList& args);
int RunRead(CliContext& ctx, const QStringList& args);
int RunWrite(CliContext& ctx, const QStringList& args);
int RunSet(CliContext& ctx, const QStringList& args);
int RunSensor(CliContext& ctx, const QStringList& args);
int RunProvision(CliContext& ctx, const QStringList& args);
int RunDiff(CliContext& ctx, const QStringList& args);
int RunHistory(CliContext& ctx, const QStringList& args);
int RunStore(CliContext& ctx, const QStringList& args);
int RunRecord(CliContext& ctx, const QStringList& args);
int RunResume(CliContext& ctx, const QStringList& args);
