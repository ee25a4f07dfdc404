/*
 * Starts dravo-sim as a child process and takes its port path from the first line of its standard
 * output. Start blocks until that line is complete; the ways of ending the process differ in the
 * exit code they leave behind.
 */
#include "SimProcess.h"

#include <QFileInfo>

namespace {
constexpr int kWaitMs = 10000;
}

QString CSimProcess::BinDir()
{
    return QStringLiteral(DRAVO_BIN_DIR);
}

bool CSimProcess::Start(const QStringList& args)
{
    Stop();
    m_Port.clear();
    m_ExitCode = -1;
    m_Process.setProgram(BinDir() + QStringLiteral("/dravo-sim"));
    m_Process.setArguments(args);
    // Its --log lines and errors show up in the test's output.
    m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_Process.start(QIODevice::ReadOnly);
    if (!m_Process.waitForStarted(kWaitMs))
        return false;
    while (!m_Process.canReadLine()) {
        // The limit applies to each wait, not to the whole loop: output without a line end starts
        // it again.
        if (!m_Process.waitForReadyRead(kWaitMs)) {
            // A simulator that ended by itself keeps its exit code; one that stays silent is
            // killed and leaves -1.
            if (m_Process.state() == QProcess::NotRunning)
                Finished();
            else
                Kill();
            return false;
        }
    }
    m_Port = QString::fromLocal8Bit(m_Process.readLine()).trimmed();
    return !m_Port.isEmpty();
}

void CSimProcess::Stop()
{
    if (m_Process.state() == QProcess::NotRunning)
        return;
    m_Process.terminate();
    if (!m_Process.waitForFinished(kWaitMs)) {
        Kill();
        return;
    }
    Finished();
}

void CSimProcess::Kill()
{
    if (m_Process.state() == QProcess::NotRunning)
        return;
    m_Process.kill();
    m_Process.waitForFinished(kWaitMs);
    m_ExitCode = -1;
}

void CSimProcess::Finished()
{
    m_Process.waitForFinished(kWaitMs);
    m_ExitCode = m_Process.exitStatus() == QProcess::NormalExit ? m_Process.exitCode() : -1;
}
