#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// Another program holding a port: a child process that opens it (with
// TIOCEXCL when asked) and keeps it open until Release. The child does only
// system calls between fork and _exit, so forking a threaded test is safe.
class CPortHolder
{
public:
    CPortHolder() = default;
    ~CPortHolder() { Release(); }
    CPortHolder(const CPortHolder&) = delete;
    CPortHolder& operator=(const CPortHolder&) = delete;

    bool Hold(const QString& path, bool exclusive)
    {
        Release();
        const QByteArray name = QFile::encodeName(path);
        int ready[2], release[2];
        // Close-on-exec: a program the test starts later must not keep the
        // holder waiting for its end of the pipe.
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return false;
        if (::pipe2(release, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return false;
        }
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            char ok = fd >= 0 && (!exclusive || ::ioctl(fd, TIOCEXCL) == 0) ? 1 : 0;
            [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
            char c;
            n = ::read(release[0], &c, 1); // until the parent closes its end
            _exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_Release = release[1];
        char ok = 0;
        const bool started = m_Pid > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 1;
        ::close(ready[0]);
        if (!started)
            Release();
        return started;
    }

    void Release()
    {
        if (m_Release >= 0)
            ::close(m_Release);
        m_Release = -1;
        if (m_Pid > 0) {
            int status = 0;
            ::waitpid(m_Pid, &status, 0);
        }
        m_Pid = -1;
    }

    qint64 Pid() const { return m_Pid; }

private:
    pid_t m_Pid = -1;
    int m_Release = -1;
};

// The name /proc gives this process (and so a holder forked from it).
inline QString OwnProcessName()
{
    QFile comm(QStringLiteral("/proc/self/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                                          : QString();
}
