#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One dravo-sim for a test: started with the test's arguments, its port path
// taken from the first line it prints, stopped with SIGTERM at the end.
class CSimProcess
{
public:
    CSimProcess() = default;
    ~CSimProcess() { Stop(); }
    CSimProcess(const CSimProcess&) = delete;
    CSimProcess& operator=(const CSimProcess&) = delete;

    // True once the simulator has printed its port; false if it ended first
    // (see ExitCode) or printed nothing in time.
    bool Start(const QStringList& args);
    QString Port() const { return m_Port; }
    // SIGTERM and wait; SIGKILL if it does not end.
    void Stop();
    void Kill();
    // Exit code of a simulator that has ended by itself or on Stop; -1 while
    // it runs, after a crash or after Kill.
    int ExitCode() const { return m_ExitCode; }

    // Where the test programs, dravo-sim and dravo-cli are built.
    static QString BinDir();

private:
    void Finished();

    QProcess m_Process;
    QString m_Port;
    int m_ExitCode = -1;
};
