#pragma once

#include "support/SimProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// One run of the real dravo-cli.
struct CliRun
{
    int status = -1; // exit status; -1 when it crashed or hung
    QByteArray out;
    QString err;
};

// One run of any program, as RunCli runs dravo-cli, in `env`.
inline CliRun RunProgram(const QString& program, const QStringList& args, int timeoutMs = 60000,
                         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    CliRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline CliRun RunCli(const QStringList& args, int timeoutMs = 60000)
{
    return RunProgram(CSimProcess::BinDir() + QStringLiteral("/dravo-cli"), args, timeoutMs);
}
