#include "NetPort.h"

#include "LineSettings.h"
#include "PortUrl.h"
#include "SerialPort.h"
#include "Trace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QThread>

#include <gensio/gensio.h>
#include <gensio/gensio_os_funcs.h>
#include <gensio/gensio_unix.h>
#include <gensio/sergensio.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <tuple>
#include <vector>

#include <csignal>
#include <dirent.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>

Q_LOGGING_CATEGORY(lcNet, "dravo.link.net", QtWarningMsg)

namespace {

constexpr int kPending = -1;
// More than any reply: what a server sends beyond it is dropped.
constexpr qsizetype kInputCap = 64 * 1024;
// What a server said last, kept to tell a busy port from a closed one.
constexpr qsizetype kSaidCap = 256;

void LogGensio(gensio_os_funcs*, enum gensio_log_levels level, const char* log, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, log, args);
    qCDebug(lcNet, "gensio %s: %s", gensio_log_level_to_str(level), text);
}

// The library's one-time set-up (its classes, its plug-ins loaded on first
// use) is not meant to be raced: every allocation and release of a
// connection goes through here, one thread at a time. The exchanges
// themselves run unlocked, each port on its own event loop.
std::mutex& SetupLock()
{
    static std::mutex lock;
    return lock;
}

// Event loops, kept for the next port rather than freed: the library ends a
// freed connection's last pieces later, from the loop it ran on, and a loop
// that is freed under them has its memory written to after the free. A loop
// is served by one thread at a time, the thread of the port that holds it;
// there are never more than ports open at once.
struct EventLoop
{
    gensio_os_funcs* o = nullptr;
    gensio_waiter* waiter = nullptr;
};

class CLoopPool
{
public:
    // A loop for a new port; false when the library could not make one.
    bool Take(EventLoop& loop, int& err)
    {
        std::lock_guard lock(SetupLock());
        if (!m_Idle.empty()) {
            loop = m_Idle.back();
            m_Idle.pop_back();
            return true;
        }
        // No wake-up signal: a loop is served by one thread at a time.
        err = gensio_unix_funcs_alloc(nullptr, 0, &loop.o);
        if (err)
            return false;
        gensio_os_funcs_set_vlog(loop.o, LogGensio);
        loop.waiter = gensio_os_funcs_alloc_waiter(loop.o);
        if (!loop.waiter) {
            // Out of memory: the loop is left as it is, never freed (see above).
            err = GE_NOMEM;
            return false;
        }
        return true;
    }
    void Give(const EventLoop& loop)
    {
        std::lock_guard lock(SetupLock());
        if (loop.waiter)
            m_Idle.push_back(loop);
    }

private:
    std::vector<EventLoop> m_Idle;
};

CLoopPool& Loops()
{
    static CLoopPool* pool = new CLoopPool; // lives as long as the library's loops
    return *pool;
}

// A write to a connection that the peer has reset raises SIGPIPE, which
// would end the program. Held blocked on this thread while the library
// works, and taken off the thread if it came, whatever the program has set
// for it.
class CSigpipeHold
{
public:
    CSigpipeHold()
    {
        sigemptyset(&m_Pipe);
        sigaddset(&m_Pipe, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        m_WasPending = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &m_Pipe, &m_Old);
    }
    ~CSigpipeHold()
    {
        if (!m_WasPending) {
            sigset_t pending;
            sigemptyset(&pending);
            if (::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
                const timespec none{0, 0};
                while (::sigtimedwait(&m_Pipe, nullptr, &none) < 0 && errno == EINTR) {
                }
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &m_Old, nullptr);
    }
    CSigpipeHold(const CSigpipeHold&) = delete;
    CSigpipeHold& operator=(const CSigpipeHold&) = delete;

private:
    sigset_t m_Pipe;
    sigset_t m_Old;
    bool m_WasPending = false;
};

// ---- the line settings of RFC 2217 ------------------------------------------

enum class LineItem
{
    Baud,
    DataSize,
    Parity,
    StopBits,
    FlowControl,
};

QString DescribeLine(LineItem item, unsigned value)
{
    switch (item) {
    case LineItem::Baud:
        return QCoreApplication::translate("NetPort", "скорость %1 бод").arg(value);
    case LineItem::DataSize:
        return QCoreApplication::translate("NetPort", "бит данных: %1").arg(value);
    case LineItem::Parity:
        switch (value) {
        case SERGENSIO_PARITY_NONE:
            return QCoreApplication::translate("NetPort", "без чётности");
        case SERGENSIO_PARITY_ODD:
            return QCoreApplication::translate("NetPort", "чётность: нечёт");
        case SERGENSIO_PARITY_EVEN:
            return QCoreApplication::translate("NetPort", "чётность: чёт");
        case SERGENSIO_PARITY_MARK:
            return QCoreApplication::translate("NetPort", "чётность: маркер");
        case SERGENSIO_PARITY_SPACE:
            return QCoreApplication::translate("NetPort", "чётность: пробел");
        default:
            return QCoreApplication::translate("NetPort", "чётность: %1").arg(value);
        }
    case LineItem::StopBits:
        // RFC 2217 numbers 1.5 stop bits as 3.
        return value == 3 ? QCoreApplication::translate("NetPort", "стоп-битов: 1,5")
                          : QCoreApplication::translate("NetPort", "стоп-битов: %1").arg(value);
    case LineItem::FlowControl:
        switch (value) {
        case SERGENSIO_FLOWCONTROL_NONE:
            return QCoreApplication::translate("NetPort", "без управления потоком");
        case SERGENSIO_FLOWCONTROL_XON_XOFF:
            return QCoreApplication::translate("NetPort", "управление потоком XON/XOFF");
        case SERGENSIO_FLOWCONTROL_RTS_CTS:
            return QCoreApplication::translate("NetPort", "управление потоком RTS/CTS");
        default:
            return QCoreApplication::translate("NetPort", "управление потоком: %1").arg(value);
        }
    }
    return QString();
}

} // namespace

// One connection: the gensio, its own event loop and what the library's
// callbacks leave for the port. Touched only on the port's thread (the
// callbacks run inside the waits of that thread).
struct NetPortLink
{
    struct Setting
    {
        NetPortLink* link = nullptr;
        LineItem item = LineItem::Baud;
        unsigned asked = 0;
        int sent = kPending; // what the request's call returned
        int err = kPending;  // the answer's error; kPending: no answer yet
        unsigned got = 0;
    };

    gensio_os_funcs* o = nullptr;
    gensio_waiter* waiter = nullptr;
    gensio* io = nullptr;
    sergensio* sio = nullptr; // rfc2217 only
    int openErr = kPending;
    bool opened = false;       // the open completed without error
    bool serverClosed = false; // a read ended with an error: the connection is gone
    int closeErr = 0;
    bool writeReady = false;
    bool closeDone = false;
    QByteArray input; // received, not yet read
    QByteArray said;  // the last bytes received, kept across Write
    int socket = -1;  // the connection's socket, where the library tells it
    std::array<Setting, 5> line{};

    void Wake() { gensio_os_funcs_wake(o, waiter); }

    // The exchange of a request and its reply is a few small segments each
    // way (the purge, the request, which the library may send in two pieces;
    // the purge's answer, the reply as the server's line brings it in). With
    // Nagle's rule on either side, a piece waits for the acknowledgement of
    // the one before, and the other side delays that by some 40 ms. So our
    // pieces leave at once (TCP_NODELAY), and our acknowledgements go at
    // once (TCP_QUICKACK, which the kernel drops by itself: asked for again
    // after every request and on everything received).
    void NoDelay()
    {
        if (socket < 0)
            return;
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    void QuickAck()
    {
        if (socket < 0)
            return;
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }

    // Serves this connection's events until `done` holds or the deadline
    // passes; true when `done` holds.
    template <typename Done> bool Wait(const QDeadlineTimer& deadline, Done done)
    {
        while (!done()) {
            const qint64 ns = deadline.remainingTimeNSecs();
            if (ns <= 0)
                return false;
            gensio_time t{ns / 1000000000, int(ns % 1000000000)};
            const int rv = gensio_os_funcs_wait(o, waiter, 1, &t);
            if (rv && rv != GE_TIMEDOUT && rv != GE_INTERRUPTED) {
                qCWarning(lcNet, "gensio wait: %s", gensio_err_to_str(rv));
                return done();
            }
        }
        return true;
    }

    // Takes in what has already arrived, without waiting.
    void Pump()
    {
        for (int i = 0; i < 16; ++i) {
            const qsizetype before = input.size();
            const bool closed = serverClosed;
            gensio_time none{0, 0};
            gensio_os_funcs_service(o, &none);
            if (input.size() == before && serverClosed == closed)
                break;
        }
    }
};

namespace {

int OnEvent(gensio* io, void* user, int event, int err, unsigned char* buf, gensiods* buflen,
            const char* const*)
{
    auto* link = static_cast<NetPortLink*>(user);
    switch (event) {
    case GENSIO_EVENT_READ:
        if (err) {
            link->serverClosed = true;
            link->closeErr = err;
            gensio_set_read_callback_enable(io, false);
        } else if (buf && buflen) {
            const qsizetype n = qsizetype(*buflen);
            const qsizetype room = qMax<qsizetype>(0, kInputCap - link->input.size());
            link->input.append(reinterpret_cast<const char*>(buf), qMin(n, room));
            link->said.append(reinterpret_cast<const char*>(buf), qMin<qsizetype>(n, kSaidCap));
            if (link->said.size() > kSaidCap)
                link->said.remove(0, link->said.size() - kSaidCap);
            // All of it is taken, kept or dropped; acknowledged at once.
            link->QuickAck();
        }
        link->Wake();
        return 0;
    case GENSIO_EVENT_WRITE_READY:
        link->writeReady = true;
        gensio_set_write_callback_enable(io, false);
        link->Wake();
        return 0;
    default:
        // Modem and line state reports, the purge's answer: nothing to do.
        return GE_NOTSUP;
    }
}

void OnOpened(gensio*, int err, void* data)
{
    auto* link = static_cast<NetPortLink*>(data);
    link->openErr = err;
    link->Wake();
}

void OnClosed(gensio*, void* data)
{
    auto* link = static_cast<NetPortLink*>(data);
    link->closeDone = true;
    link->Wake();
}

void OnLineSet(sergensio*, int err, unsigned int value, void* data)
{
    auto* setting = static_cast<NetPortLink::Setting*>(data);
    setting->err = err;
    setting->got = value;
    setting->link->Wake();
}

bool IsNameError(int err)
{
    return err == GE_NAME_ERROR || err == GE_NAME_SERVER_FAILURE || err == GE_NAME_INVALID ||
           err == GE_NAME_NET_NOT_UP || err == GE_UNKNOWN_NAME_ERROR;
}

PortState StateOfError(int err)
{
    if (IsNameError(err))
        return PortState::Unresolved;
    switch (err) {
    case GE_CONNREFUSE:
        return PortState::Refused;
    case GE_HOSTDOWN:
    case GE_TIMEDOUT:
        return PortState::Unreachable;
    case GE_REMCLOSE:
        return PortState::Closed;
    default:
        return PortState::Failed;
    }
}

// A server that lets one client at a time on a port tells a second one so
// before it closes (ser2net: "Port already in use", "Port's device already
// in use"): the port is busy, not gone.
bool SaidInUse(const QByteArray& said)
{
    return said.toLower().contains("in use");
}

QByteArray GensioSpec(const PortUrl& url)
{
    // The host passed ParsePortUrl: no separators of the library's syntax in it.
    // TCP_NODELAY is set on the socket itself once it is open (NoDelay).
    const QByteArray tcp = "tcp," + url.host.toLatin1() + ',' + QByteArray::number(url.port);
    return url.scheme == PortUrl::Scheme::Rfc2217 ? "telnet(rfc2217)," + tcp : tcp;
}

// The connection's TCP socket, which the library does not hand out: the one
// of ours whose local port is the connection's and whose peer's port is
// `serverPort`. -1 when it cannot be told.
int SocketOf(gensio* io, quint16 serverPort)
{
    char text[32] = {};
    gensiods len = sizeof text - 1;
    if (gensio_control(io, GENSIO_CONTROL_DEPTH_FIRST, GENSIO_CONTROL_GET, GENSIO_CONTROL_LPORT,
                       text, &len) != 0)
        return -1;
    bool ok = false;
    const uint localPort = QByteArray(text).trimmed().toUInt(&ok);
    if (!ok || localPort == 0)
        return -1;
    const auto portOf = [](const sockaddr_storage& a) -> uint {
        if (a.ss_family == AF_INET)
            return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
        if (a.ss_family == AF_INET6)
            return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
        return 0;
    };
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return -1;
    int found = -1;
    while (const dirent* e = ::readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '\0' || fd < 0)
            continue;
        sockaddr_storage local{}, peer{};
        socklen_t ll = sizeof local, pl = sizeof peer;
        int type = 0;
        socklen_t tl = sizeof type;
        if (::getsockopt(int(fd), SOL_SOCKET, SO_TYPE, &type, &tl) == 0 && type == SOCK_STREAM &&
            ::getsockname(int(fd), reinterpret_cast<sockaddr*>(&local), &ll) == 0 &&
            ::getpeername(int(fd), reinterpret_cast<sockaddr*>(&peer), &pl) == 0 &&
            portOf(local) == localPort && portOf(peer) == serverPort) {
            found = int(fd);
            break;
        }
    }
    ::closedir(fds);
    return found;
}

} // namespace

CNetPort::CNetPort() = default;

CNetPort::~CNetPort()
{
    Close();
}

bool CNetPort::IsOpen() const
{
    return m_Link && m_Link->opened && !m_Link->serverClosed;
}

void CNetPort::Release()
{
    if (!m_Link)
        return;
    NetPortLink& d = *m_Link;
    if (d.io) {
        // An open that has begun is ended before the connection is freed, so
        // that no callback of it comes later.
        bool closing = false;
        if (d.openErr == 0 || d.openErr == kPending) {
            d.closeDone = false;
            closing = gensio_close(d.io, OnClosed, &d) == 0 &&
                      !d.Wait(QDeadlineTimer(kCloseTimeoutMs), [&] { return d.closeDone; });
        }
        {
            std::lock_guard lock(SetupLock());
            gensio_free(d.io);
        }
        d.io = nullptr;
        if (closing) {
            // The close's end is still to come, with this link as its data:
            // the link is left to it rather than freed under it.
            Loops().Give({d.o, d.waiter});
            (void)m_Link.release();
            return;
        }
    }
    if (d.o) {
        // What the library ends later, it ends on this loop: served once more
        // here, and again by whichever port takes the loop next.
        d.Pump();
        Loops().Give({d.o, d.waiter});
        d.o = nullptr;
        d.waiter = nullptr;
    }
    m_Link.reset();
}

bool CNetPort::Close()
{
    const CSigpipeHold hold;
    Release();
    m_PortName.clear();
    m_ReadTimeoutMs = 0;
    m_WriteTimeoutMs = 0;
    m_RequestWireMs = 0;
    return true;
}

CResult CNetPort::Open(const QString& name)
{
    if (name == QLatin1String("None"))
        return CResult();
    Close();
    const CSigpipeHold hold;
    m_LatencyMs = LineSettings::Current().netLatencyMs;
    const PortUrl url = ParsePortUrl(name);
    // A server lets a port go a moment after its last client has left (ser2net
    // about a tenth of a second): a port closed just before, by a search or by
    // a write that looked elsewhere, can still be "in use" for that moment,
    // and the server says so and closes the new connection at once.
    CResult opened;
    for (int attempt = 0;; ++attempt) {
        opened = OpenOnce(name, url);
        const PortState state = m_Status.state;
        if (opened || (state != PortState::Busy && state != PortState::Closed) || attempt == 3)
            break;
        QThread::msleep(40UL << attempt);
    }
    return opened;
}

CResult CNetPort::OpenOnce(const QString& name, const PortUrl& url)
{
    m_Status = PortStatus();
    m_Status.network = true;
    const QString openError =
        QCoreApplication::translate("NetPort", "Ошибка открытия порта <%1>").arg(name);
    const auto fail = [&](PortState state, const QString& error) {
        Release();
        m_Status.state = state;
        m_Status.systemError = error;
        Trace::Note(name, QCoreApplication::translate("Trace", "не открыт: ") +
                              PortStatusText::Short(m_Status));
        return CResult::Failed(openError);
    };
    if (!url.Valid())
        return fail(PortState::Failed, url.error);

    m_Link = std::make_unique<NetPortLink>();
    NetPortLink& d = *m_Link;
    int rv = 0;
    EventLoop loop;
    if (!Loops().Take(loop, rv))
        return fail(PortState::Failed, QString::fromUtf8(gensio_err_to_str(rv)));
    d.o = loop.o;
    d.waiter = loop.waiter;
    {
        std::lock_guard lock(SetupLock());
        rv = str_to_gensio(GensioSpec(url).constData(), d.o, OnEvent, &d, &d.io);
    }
    if (rv)
        return fail(StateOfError(rv), QString::fromUtf8(gensio_err_to_str(rv)));

    rv = gensio_open(d.io, OnOpened, &d);
    if (rv)
        return fail(StateOfError(rv), QString::fromUtf8(gensio_err_to_str(rv)));
    const QDeadlineTimer opening(kOpenTimeoutMs + m_LatencyMs);
    if (!d.Wait(opening, [&] { return d.openErr != kPending; }))
        return fail(PortState::Unreachable,
                    QCoreApplication::translate("NetPort", "нет ответа за %1 мс")
                        .arg(kOpenTimeoutMs + m_LatencyMs));
    if (d.openErr) {
        const PortState state = d.openErr == GE_REMCLOSE && SaidInUse(d.said)
                                    ? PortState::Busy
                                    : StateOfError(d.openErr);
        return fail(state, QString::fromUtf8(gensio_err_to_str(d.openErr)));
    }
    d.opened = true;
    gensio_set_read_callback_enable(d.io, true);
    d.socket = SocketOf(d.io, url.port);
    d.NoDelay();

    QString line = QStringLiteral("TCP");
    if (url.scheme == PortUrl::Scheme::Socket) {
        // A server that takes no more clients on the port says so at once
        // and closes: seen here, it is a busy port rather than a reply.
        d.Wait(QDeadlineTimer(kSettleMs + m_LatencyMs), [&] { return d.serverClosed; });
        if (d.serverClosed)
            return fail(SaidInUse(d.said) ? PortState::Busy : PortState::Closed, QString());
    } else {
        // All five at once, then their answers: a server that does not
        // answer one has refused it.
        d.sio = gensio_to_sergensio(d.io);
        using SetFn = int (*)(sergensio*, unsigned, sergensio_done, void*);
        const std::array<std::tuple<LineItem, unsigned, SetFn>, 5> wanted{{
            {LineItem::Baud, 9600, sergensio_baud},
            {LineItem::DataSize, 8, sergensio_datasize},
            {LineItem::Parity, SERGENSIO_PARITY_NONE, sergensio_parity},
            {LineItem::StopBits, 2, sergensio_stopbits},
            {LineItem::FlowControl, SERGENSIO_FLOWCONTROL_NONE, sergensio_flowcontrol},
        }};
        for (size_t i = 0; i < wanted.size(); ++i) {
            auto& s = d.line[i];
            s.link = &d;
            s.item = std::get<0>(wanted[i]);
            s.asked = std::get<1>(wanted[i]);
            s.sent = d.sio ? std::get<2>(wanted[i])(d.sio, s.asked, OnLineSet, &s) : GE_NOTSUP;
        }
        const QDeadlineTimer answering(kLineTimeoutMs + m_LatencyMs);
        d.Wait(answering, [&] {
            if (d.serverClosed)
                return true;
            for (const auto& s : d.line)
                if (s.sent == 0 && s.err == kPending)
                    return false;
            return true;
        });
        if (d.serverClosed)
            return fail(SaidInUse(d.said) ? PortState::Busy : PortState::Closed, QString());
        for (const auto& s : d.line) {
            const QString what = DescribeLine(s.item, s.asked);
            if (s.sent == GE_NOTSUP)
                return fail(PortState::LineRefused,
                            QCoreApplication::translate(
                                "NetPort", "%1: сервер не предлагает настройку порта (RFC 2217)")
                                .arg(what));
            if (s.sent != 0)
                return fail(PortState::LineRefused,
                            QStringLiteral("%1: %2").arg(
                                what, QString::fromUtf8(gensio_err_to_str(s.sent))));
            if (s.err == kPending || s.err == GE_TIMEDOUT || s.err == ETIMEDOUT)
                return fail(
                    PortState::LineRefused,
                    QCoreApplication::translate("NetPort", "%1: сервер не ответил").arg(what));
            if (s.err != 0)
                return fail(PortState::LineRefused,
                            QStringLiteral("%1: %2").arg(
                                what, QString::fromUtf8(gensio_err_to_str(s.err))));
            if (s.got != s.asked)
                return fail(PortState::LineRefused,
                            QCoreApplication::translate("NetPort", "%1 (сервер ответил: %2)")
                                .arg(what, DescribeLine(s.item, s.got)));
        }
        line = QStringLiteral("RFC 2217, 9600 8N2");
    }

    m_PortName = name;
    m_Status.state = PortState::Free;
    m_Status.systemError.clear();
    // Another connection may lead to another converter.
    m_LastFault = LineFault::None;
    Trace::Note(name,
                QCoreApplication::translate("Trace", "открыт: %1, %2").arg(line, url.HostPort()));
    return CResult();
}

CResult CNetPort::SetTimeouts(int readTotalMs)
{
    if (!m_Link || !m_Link->opened)
        return CResult::Failed();
    const CSigpipeHold hold;
    m_Link->Pump();
    if (m_Link->serverClosed || readTotalMs < 0) {
        const QString error =
            QCoreApplication::translate("NetPort", "Ошибка установки тайм-аутов <%1>")
                .arg(m_PortName);
        if (m_Link->serverClosed)
            NoteClosed();
        return CResult::Failed(error);
    }
    m_ReadTimeoutMs = readTotalMs;
    m_WriteTimeoutMs = 0;
    return CResult();
}

void CNetPort::NoteClosed()
{
    if (m_Status.state == PortState::Closed || m_Status.state == PortState::Busy)
        return;
    m_Status.state = m_Link && SaidInUse(m_Link->said) ? PortState::Busy : PortState::Closed;
    m_Status.systemError = m_Link && m_Link->closeErr
                               ? QString::fromUtf8(gensio_err_to_str(m_Link->closeErr))
                               : QString();
    Trace::Note(m_PortName, PortStatusText::Short(m_Status));
}

bool CNetPort::Write(const QByteArray& bytes)
{
    if (!IsOpen())
        return false;
    const CSigpipeHold hold;
    NetPortLink& d = *m_Link;
    if (m_WriteTimeoutMs == 0)
        m_WriteTimeoutMs = CSerialPort::WriteTimeoutFor(int(bytes.size())) + m_LatencyMs;

    // A late or surplus reply to an earlier request must never become part
    // of the reply to this one: what has arrived here is dropped, and the
    // server drops what its own line has brought in.
    d.Pump();
    d.input.clear();
    if (d.sio && !d.serverClosed)
        sergensio_flush(d.sio, SERGENSIO_FLUSH_RCV_BUFFER);

    const QDeadlineTimer deadline(m_WriteTimeoutMs);
    const char* p = bytes.constData();
    gensiods left = gensiods(bytes.size());
    bool ok = !d.serverClosed;
    while (ok && left > 0) {
        gensiods n = 0;
        const int rv = gensio_write(d.io, &n, p, left, nullptr);
        if (rv) {
            if (rv == GE_REMCLOSE || rv == GE_NOTREADY) {
                d.serverClosed = true;
                d.closeErr = d.closeErr ? d.closeErr : rv;
            }
            ok = false;
            break;
        }
        p += n;
        left -= n;
        if (left > 0) {
            d.writeReady = false;
            gensio_set_write_callback_enable(d.io, true);
            ok =
                d.Wait(deadline, [&] { return d.writeReady || d.serverClosed; }) && !d.serverClosed;
        }
    }
    d.QuickAck();
    // The server sends the request on at 9600 baud before the converter can
    // answer: as long as a local port's write would have waited for it.
    m_RequestWireMs = ok ? CSerialPort::WriteTimeoutFor(int(bytes.size())) : 0;
    Trace::Sent(m_PortName, bytes, ok);
    m_LastFault = ok ? LineFault::None : (d.serverClosed ? LineFault::Gone : LineFault::Stalled);
    if (d.serverClosed)
        NoteClosed();
    return ok;
}

bool CNetPort::ReadExact(int count, QByteArray& out)
{
    out.clear();
    if (!IsOpen() || count < 0)
        return false;
    const CSigpipeHold hold;
    NetPortLink& d = *m_Link;
    const QDeadlineTimer deadline(m_ReadTimeoutMs + m_LatencyMs + m_RequestWireMs);
    m_RequestWireMs = 0;
    d.Wait(deadline, [&] { return d.input.size() >= count || d.serverClosed; });
    out = d.input.left(count);
    d.input.remove(0, out.size());
    // Bytes followed by the server's close may be its farewell ("Port already
    // in use") rather than a reply: a closed connection fails the exchange.
    const Trace::ReadEnd end = d.serverClosed        ? Trace::ReadEnd::PortError
                               : out.size() == count ? Trace::ReadEnd::Complete
                                                     : Trace::ReadEnd::TimedOut;
    Trace::Received(m_PortName, out, count, end);
    if (end == Trace::ReadEnd::PortError)
        NoteClosed();
    m_LastFault = end == Trace::ReadEnd::Complete   ? LineFault::None
                  : end == Trace::ReadEnd::TimedOut ? LineFault::Silent
                                                    : LineFault::Gone;
    return end == Trace::ReadEnd::Complete;
}

PortStatus CNetPort::CheckAccess(const QString& name)
{
    PortStatus status;
    status.network = true;
    const PortUrl url = ParsePortUrl(name);
    if (!url.Valid()) {
        status.state = PortState::Failed;
        status.systemError = url.error;
        return status;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rv = ::getaddrinfo(url.host.toLatin1().constData(), nullptr, &hints, &found);
    if (found)
        ::freeaddrinfo(found);
    if (rv != 0) {
        status.state = PortState::Unresolved;
        status.systemError = QString::fromLocal8Bit(::gai_strerror(rv));
        return status;
    }
    status.state = PortState::Unknown;
    return status;
}
