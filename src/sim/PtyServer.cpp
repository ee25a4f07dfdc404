#include "PtyServer.h"

#include "SimConfig.h"
#include "SimDevice.h"

#include "link/Trace.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One character at 9600 baud with 8 data bits, no parity and 2 stop bits:
// start bit + 8 + 2 = 11 bits. Kept as a ratio so that long replies do not
// accumulate rounding.
constexpr qint64 kBitsPerChar = 11;
constexpr qint64 kBaud = 9600;
constexpr qint64 kNsPerSec = 1000000000;

qint64 CharsToNs(qint64 chars)
{
    return (chars * kBitsPerChar * kNsPerSec + kBaud - 1) / kBaud;
}

qint64 NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * kNsPerSec + ts.tv_nsec;
}

// While nobody has the port open the master only reports a hang-up; look
// again this often for a new client instead of spinning. The notification of
// an open usually comes first; the poll is the safety net.
constexpr qint64 kIdlePollNs = 10 * 1000 * 1000;
constexpr qint64 kIdlePollNotifiedNs = 100 * 1000 * 1000;

int g_SignalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const int saved = errno;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_SignalPipe[1], &c, 1);
    errno = saved;
}

QString Errno(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

} // namespace

CPtyServer::CPtyServer(CSimDevice& device, const CSimConfig& config)
    : m_Device(device), m_Config(config)
{
}

CPtyServer::~CPtyServer()
{
    if (m_Notify >= 0)
        ::close(m_Notify);
    if (m_Master >= 0)
        ::close(m_Master);
}

bool CPtyServer::Open(QString& error)
{
    m_Master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_Master < 0) {
        error = Errno("posix_openpt");
        return false;
    }
    if (grantpt(m_Master) != 0 || unlockpt(m_Master) != 0) {
        error = Errno("grantpt/unlockpt");
        return false;
    }
    char name[256] = {};
    if (ptsname_r(m_Master, name, sizeof name) != 0) {
        error = Errno("ptsname_r");
        return false;
    }
    m_SlavePath = QString::fromLocal8Bit(name);
    fcntl(m_Master, F_SETFL, fcntl(m_Master, F_GETFL) | O_NONBLOCK);
    fcntl(m_Master, F_SETFD, FD_CLOEXEC);

    // Raw from the start: a host that opens the port without setting it up
    // must not get our replies echoed back as requests, nor line ends changed.
    // The settings stay with the pseudo-terminal while the master is open.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        error = Errno("open slave");
        return false;
    }
    termios t{};
    if (tcgetattr(slave, &t) == 0) {
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD | CSTOPB;
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(slave, TCSANOW, &t);
    }
    ::close(slave);
    m_ClientGone = true;

    m_Notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_Notify >= 0 && inotify_add_watch(m_Notify, name, IN_OPEN | IN_CLOSE) < 0) {
        ::close(m_Notify);
        m_Notify = -1;
    }
    return true;
}

bool CPtyServer::Run(QString& error)
{
    if (pipe2(g_SignalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = Errno("pipe2");
        return false;
    }
    struct sigaction sa
    {
    };
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    for (;;) {
        qint64 now = NowNs();
        SendDue(now);

        qint64 wait = -1;
        if (!m_Out.empty() && !m_WantWrite)
            wait = std::max<qint64>(0, NextDeadline() - NowNs());
        if (m_ClientGone) {
            const qint64 idle = m_Notify >= 0 ? kIdlePollNotifiedNs : kIdlePollNs;
            wait = wait < 0 ? idle : std::min(wait, idle);
        }
        timespec ts{};
        ts.tv_sec = time_t(wait / kNsPerSec);
        ts.tv_nsec = long(wait % kNsPerSec);

        // The master only while a client has the port: otherwise it reports a
        // hang-up without end.
        pollfd fds[3] = {
            {g_SignalPipe[0], POLLIN, 0},
            {m_Notify, POLLIN, 0},
            {m_ClientGone ? -1 : m_Master, short(POLLIN | (m_WantWrite ? POLLOUT : 0)), 0}};
        if (ppoll(fds, 3, wait < 0 ? nullptr : &ts, nullptr) < 0 && errno != EINTR) {
            error = Errno("poll");
            return false;
        }
        if (fds[0].revents & POLLIN)
            return true;
        if (fds[1].revents & POLLIN)
            DrainNotify();

        short master = fds[2].revents;
        if (m_ClientGone) {
            pollfd p{m_Master, POLLIN, 0};
            if (poll(&p, 1, 0) < 0)
                continue;
            master = p.revents;
            if (!(master & POLLHUP))
                m_ClientGone = false;
        }
        now = NowNs();
        if (master & POLLIN)
            ReadInput(now);
        // Also when the whole visit fell between two looks: its partial line
        // must not run into the next client's request.
        if (master & (POLLHUP | POLLERR))
            OnClientGone(!m_ClientGone || m_ForeignOpen);
        if (master & POLLOUT)
            m_WantWrite = false;
    }
}

void CPtyServer::ReadInput(qint64 now)
{
    char buf[512];
    for (;;) {
        const ssize_t got = ::read(m_Master, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0 && errno == EIO)
                OnClientGone(!m_ClientGone || m_ForeignOpen);
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            // Paced input: a character has arrived only once all its bits have.
            if (m_Config.BaudTiming)
                m_RxClock = std::max(m_RxClock, now) + CharsToNs(1);
            if (m_Config.Log)
                TraceInput(buf[i]);
            if (const auto reply = m_Device.Receive(buf[i])) {
                if (m_Config.Log)
                    Trace::Received(m_SlavePath, *reply, int(reply->size()),
                                    Trace::ReadEnd::Complete);
                Queue(*reply, m_Config.BaudTiming ? std::max(m_RxClock, now) : now,
                      m_Device.LastReplyLate());
            }
        }
    }
}

// Each request line as the host's trace shows it, so that the two logs read alike.
void CPtyServer::TraceInput(char c)
{
    if (m_TraceLine.size() < 4 * CSimDevice::kMaxLine)
        m_TraceLine.append(c);
    if (c != '\n')
        return;
    Trace::Sent(m_SlavePath, m_TraceLine, true);
    m_TraceLine.clear();
}

void CPtyServer::Queue(const QByteArray& reply, qint64 earliest, bool late)
{
    Chunk c;
    c.bytes = reply;
    const qint64 delay = qint64(m_Config.TurnaroundMs + (late ? m_Config.LateMs : 0)) * 1000000;
    c.start = std::max(earliest + delay, m_TxFree);
    m_TxFree = c.start + (m_Config.BaudTiming ? CharsToNs(reply.size()) : 0);
    // A converter that answered late needs a moment before its next reply:
    // that one then comes after the host has gone on to its next request.
    if (late)
        m_TxFree += qint64(m_Config.LateMs / 6) * 1000000;
    m_Out.push_back(c);
}

qsizetype CPtyServer::DueCount(const Chunk& c, qint64 now) const
{
    if (now < c.start)
        return 0;
    if (!m_Config.BaudTiming)
        return c.bytes.size();
    // Byte k (from 1) has left the line at start + k character times.
    const qint64 chars = (now - c.start) * kBaud / (kBitsPerChar * kNsPerSec);
    return qsizetype(std::min<qint64>(chars, c.bytes.size()));
}

qint64 CPtyServer::NextDeadline() const
{
    const Chunk& c = m_Out.front();
    if (!m_Config.BaudTiming)
        return c.start;
    return c.start + CharsToNs(c.sent + 1);
}

void CPtyServer::SendDue(qint64 now)
{
    while (!m_Out.empty() && !m_WantWrite && !m_ClientGone) {
        Chunk& c = m_Out.front();
        const qsizetype due = DueCount(c, now);
        if (due > c.sent) {
            const ssize_t n = ::write(m_Master, c.bytes.constData() + c.sent, size_t(due - c.sent));
            if (n < 0) {
                if (errno == EAGAIN)
                    m_WantWrite = true;
                else if (errno != EINTR)
                    OnClientGone(true);
                return;
            }
            c.sent += n;
        }
        if (c.sent < c.bytes.size())
            return;
        m_Out.pop_front();
    }
}

void CPtyServer::OnClientGone(bool visited)
{
    m_ClientGone = true;
    m_WantWrite = false;
    m_Out.clear();
    m_Device.ResetLine();
    m_TraceLine.clear();
    m_RxClock = 0;
    m_TxFree = 0;
    if (visited)
        ReleaseExclusive();
}

void CPtyServer::DrainNotify()
{
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_Notify, buf, sizeof buf);
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->mask & IN_OPEN) {
                if (m_OwnOpens > 0)
                    --m_OwnOpens;
                else
                    m_ForeignOpen = true;
            }
            at += ssize_t(sizeof(inotify_event)) + e->len;
        }
    }
}

// A host that dies while holding the port in exclusive mode leaves the flag
// on the pseudo-terminal, and every later open would find the port busy. A
// real serial port forgets it on its last close; so does the simulator.
// Without the right to open an exclusive port (not root) this does nothing.
void CPtyServer::ReleaseExclusive()
{
#ifdef TIOCGEXCL
    // Only while the port is still closed, so as not to undo a new client's lock.
    pollfd p{m_Master, POLLIN, 0};
    if (poll(&p, 1, 0) < 0 || !(p.revents & POLLHUP))
        return;
    const QByteArray path = QFile::encodeName(m_SlavePath);
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    if (m_Notify >= 0)
        ++m_OwnOpens;
    m_ForeignOpen = false;
    int exclusive = 0;
    if (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive)
        ioctl(fd, TIOCNXCL);
    ::close(fd);
#endif
}
