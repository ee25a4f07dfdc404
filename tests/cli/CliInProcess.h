#pragma once

#include "cli/CliMain.h"
#include "support/CliProcess.h"

#include <QBuffer>

// One run of dravo-cli's commands inside the test, as RunCli runs the program:
// for commands that touch no converter, with no process to start.
inline CliRun RunCliHere(const QStringList& args)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    CliRun r;
    r.status = CliMain(QStringList{QStringLiteral("dravo-cli")} + args, &out, &err);
    r.out = out.data();
    r.err = QString::fromUtf8(err.data());
    return r;
}
