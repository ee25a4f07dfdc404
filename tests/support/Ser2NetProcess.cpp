/*
 * Runs ser2net as a child process in front of one or more devices and reports success only once it
 * listens on its TCP ports. Start ends an earlier run, picks the ports, writes a configuration
 * file into the temporary folder, launches the program and polls Listening until the ports show
 * up. The port list filled there is what Listening checks and what the URLs are built from. Stop
 * asks the process to end and falls back on Kill when it does not.
 */
#include "Ser2NetProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 10000;

} // namespace

QString CSer2NetProcess::Program()
{
    // Debian installs it under /usr/sbin, which a user's PATH may lack.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

QString CSer2NetProcess::Missing()
{
    return QStringLiteral("ser2net is not installed (scripts/setup.sh installs it)");
}

// Binding to port 0 makes the kernel choose a free port, and getsockname tells which one. The
// socket is closed before returning, so the number is not reserved; 0 means that no port could be
// had.
quint16 CSer2NetProcess::FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

QString CSer2NetProcess::Url(int i) const
{
    // Telnet mode gets the rfc2217 scheme too: the client speaks telnet and then meets a server
    // that refuses its line settings. Only Raw uses socket.
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_Mode == Mode::Raw ? QStringLiteral("socket") : QStringLiteral("rfc2217"))
        .arg(Port(i));
}

QStringList CSer2NetProcess::Urls() const
{
    QStringList urls;
    for (int i = 0; i < m_Ports.size(); ++i)
        urls << Url(i);
    return urls;
}

bool CSer2NetProcess::Start(const QString& device, Mode mode, QString* error)
{
    return Start(QStringList{device}, mode, error);
}

bool CSer2NetProcess::Start(const QStringList& devices, Mode mode, QString* error,
                            const QList<quint16>& ports)
{
    // The old process has to end first, since its port list and configuration file are replaced
    // below.
    Stop();
    m_Mode = mode;
    // Every failure goes through here, so a failed start leaves no ser2net running; the caller may
    // pass a null error.
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        Stop();
        return false;
    };
    const QString program = Program();
    if (program.isEmpty())
        return fail(Missing());
    if (!m_Dir.isValid())
        return fail(QStringLiteral("no temporary folder for ser2net"));

    // A port found free may be taken before ser2net binds it: a few tries.
    QString said;
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_Ports.clear();
        QByteArray yaml;
        for (int i = 0; i < devices.size(); ++i) {
            // Ports given by the caller are used again on each attempt, while missing ones are
            // chosen afresh. With two devices and one given port, the second device gets a free
            // one.
            const quint16 port = i < ports.size() ? ports[i] : FreePort();
            if (!port)
                return fail(QStringLiteral("no free TCP port"));
            m_Ports << port;
            const QByteArray accepter = mode == Mode::Rfc2217  ? "telnet(rfc2217),tcp"
                                        : mode == Mode::Telnet ? "telnet,tcp"
                                                               : "tcp";
            yaml += "connection: &con" + QByteArray::number(i) + "\n";
            yaml += "  accepter: " + accepter + ",127.0.0.1," + QByteArray::number(port) + "\n";
            // A pseudo-terminal has no modem lines: local.
            yaml += "  connector: serialdev," + QFile::encodeName(devices[i]) + ",9600n82,local\n";
            yaml += "  options:\n    chardelay: false\n    max-connections: 1\n";
        }
        const QString config = m_Dir.filePath(QStringLiteral("ser2net.yaml"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(yaml) < 0)
            return fail(QStringLiteral("cannot write %1").arg(config));
        file.close();

        // -n: in the foreground; -u: no UUCP lock files; -P: a pid file of its own.
        m_Process.setProgram(program);
        m_Process.setArguments({QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"),
                                config, QStringLiteral("-P"),
                                m_Dir.filePath(QStringLiteral("ser2net.pid"))});
        // What it says (a line about mDNS at every start) is shown only when
        // it does not come up.
        m_Process.setProcessChannelMode(QProcess::MergedChannels);
        m_Process.start();
        if (!m_Process.waitForStarted(kWaitMs))
            return fail(QStringLiteral("ser2net did not start: %1").arg(m_Process.errorString()));
        QElapsedTimer clock;
        clock.start();
        // Ends early when ser2net exits, for instance on a port already taken, so a failed attempt
        // need not use up the whole wait.
        while (clock.elapsed() < kWaitMs && Running() && !Listening())
            QThread::msleep(20);
        if (Listening())
            return true;
        // Only the output of the last attempt reaches the final error message.
        said = QString::fromLocal8Bit(m_Process.readAll());
        Stop();
    }
    return fail(QStringLiteral("ser2net did not listen on its ports: %1").arg(said));
}

// Every port in /proc/net/tcp as LISTEN (0A) on 127.0.0.1, without connecting
// (a connection would make ser2net open the device).
bool CSer2NetProcess::Listening() const
{
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    if (!tcp.open(QIODevice::ReadOnly))
        return false;
    const QByteArray table = tcp.readAll();
    for (quint16 port : m_Ports) {
        // The table holds address and port in hexadecimal, the address with its bytes reversed on
        // a little-endian machine. Port 80 becomes "0100007F:0050": the padding to four digits is
        // needed for the comparison to match.
        const QByteArray local =
            "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
        bool found = false;
        for (const QByteArray& line : table.split('\n')) {
            // Field 1 is the local address and field 3 the state; simplified() removes the column
            // padding that would otherwise produce empty fields.
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() > 3 && f[1] == local && f[3] == "0A") {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    // With no ports the loop checks nothing, so an empty list must count as not listening.
    return !m_Ports.isEmpty();
}

void CSer2NetProcess::Stop()
{
    if (m_Process.state() == QProcess::NotRunning)
        return;
    m_Process.terminate();
    if (!m_Process.waitForFinished(kWaitMs))
        Kill();
}

void CSer2NetProcess::Kill()
{
    if (m_Process.state() == QProcess::NotRunning)
        return;
    m_Process.kill();
    // Waiting lets QProcess notice the end, so that the same object can be started again.
    m_Process.waitForFinished(kWaitMs);
}
