#pragma once

#include <QStringList>

class QIODevice;

// dravo-cli as a call: `arguments` as the program gets them (the first is its
// name), the exit status as the result. Output and errors go to `out` and
// `err`, standard output and error when null. Nothing here ends the process,
// so that tests can run a command in their own. Provision's live display and
// its bell still go to the process's own terminal.
int CliMain(const QStringList& arguments, QIODevice* out = nullptr, QIODevice* err = nullptr);

// Whether the command that `arguments` name draws a record (record, provision
// --records): only those need Qt's painting and fonts, so that main() makes a
// QGuiApplication for them and a plain core application for the others.
bool CliDraws(const QStringList& arguments);
