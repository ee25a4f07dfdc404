#pragma once

// A dravo-sim child for a benchmark: started with its arguments, the port
// taken from the first line it prints, ended with SIGTERM.

#include "link/SerialPort.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

class CBenchSim
{
public:
    ~CBenchSim()
    {
        if (m_Process.state() != QProcess::NotRunning) {
            m_Process.terminate();
            if (!m_Process.waitForFinished(5000))
                m_Process.kill();
            m_Process.waitForFinished(5000);
        }
    }

    bool Start(const QStringList& args)
    {
        m_Process.setProgram(QStringLiteral(DRAVO_BIN_DIR "/dravo-sim"));
        m_Process.setArguments(args);
        m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_Process.start(QIODevice::ReadOnly);
        if (!m_Process.waitForStarted(5000))
            return false;
        while (!m_Process.canReadLine())
            if (!m_Process.waitForReadyRead(5000))
                return false;
        m_Port = QString::fromLocal8Bit(m_Process.readLine()).trimmed();
        return !m_Port.isEmpty();
    }
    QString Port() const { return m_Port; }

private:
    QProcess m_Process;
    QString m_Port;
};

// A converter paced like the 9600 baud line, its port open with the 500 ms
// read time-out; says on stderr what failed.
inline bool OpenPacedConverter(CBenchSim& sim, CSerialPort& port)
{
    if (!sim.Start({QStringLiteral("--baud-timing")})) {
        std::fprintf(stderr, "dravo-sim did not start\n");
        return false;
    }
    if (!port.Open(sim.Port()) || !port.SetTimeouts(500)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(sim.Port()));
        return false;
    }
    return true;
}

// The time `chars` characters need on the line at 9600 baud, 11 bits a
// character (start, 8 data, 2 stop).
inline double WireMs(long long chars)
{
    return double(chars) * 11.0 * 1000.0 / 9600.0;
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// One `dravo-cli provision --in golden` over `ports`, `options` before the
// command (copies are not what is measured by default); the wall time in
// seconds, or -1 when it did not end with every unit proved or a store did
// not answer (what it printed goes to stderr then).
// Runs `cli` with both limits of open files at `limit` (0: as they are).
inline void LimitFiles(QProcess& cli, int limit)
{
    if (limit > 0)
        cli.setChildProcessModifier([limit] {
            const rlimit l{rlim_t(limit), rlim_t(limit)};
            ::setrlimit(RLIMIT_NOFILE, &l);
        });
}

// `limit`: the child's limit of open files, soft and hard (0: the bench's own).
inline double ProvisionSeconds(const QStringList& ports, const QString& golden,
                               const QStringList& options = {QStringLiteral("--no-backup")},
                               int limit = 0)
{
    QStringList args = options;
    for (const QString& p : ports)
        args << QStringLiteral("--ports") << p;
    args << QStringLiteral("provision") << QStringLiteral("--in") << golden;
    QProcess cli;
    LimitFiles(cli, limit);
    QElapsedTimer t;
    t.start();
    cli.start(QStringLiteral(DRAVO_BIN_DIR "/dravo-cli"), args);
    const bool ended = cli.waitForFinished(600000);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    const QByteArray out = cli.readAllStandardOutput();
    const QByteArray err = cli.readAllStandardError();
    if (!ended || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0 ||
        out.contains("не отвечает") || out.contains("does not answer")) {
        std::fprintf(stderr, "dravo-cli provision failed (%d)\n%s\n%s\n", cli.exitCode(),
                     out.constData(), err.constData());
        return -1;
    }
    return seconds;
}
