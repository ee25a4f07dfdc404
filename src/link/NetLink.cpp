#include "NetLink.h"

#include "platform/GensioLoop.h"

#include <gensio/gensio.h>
#include <gensio/gensio_os_funcs.h>

namespace {

// More than any reply: what a server sends beyond it is dropped.
constexpr qsizetype kInputCap = 64 * 1024;
// What a server said last, kept to tell a busy port from a closed one.
constexpr qsizetype kSaidCap = 256;

bool IsNameError(int err)
{
    return err == GE_NAME_ERROR || err == GE_NAME_SERVER_FAILURE || err == GE_NAME_INVALID ||
           err == GE_NAME_NET_NOT_UP || err == GE_UNKNOWN_NAME_ERROR;
}

} // namespace

void NetPortLink::Wake()
{
    gensio_os_funcs_wake(o, waiter);
}

bool NetPortLink::WaitOnce(qint64 ns)
{
    gensio_time t{ns / 1000000000, int(ns % 1000000000)};
    const int rv = gensio_os_funcs_wait(o, waiter, 1, &t);
    if (rv && rv != GE_TIMEDOUT && rv != GE_INTERRUPTED) {
        qCWarning(lcNet, "gensio wait: %s", gensio_err_to_str(rv));
        return false;
    }
    return true;
}

void NetPortLink::Pump()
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

void NetPortLink::FindSocket(quint16 serverPort)
{
    socket = TcpTuning::kNoSocket;
    char text[32] = {};
    gensiods len = sizeof text - 1;
    if (gensio_control(io, GENSIO_CONTROL_DEPTH_FIRST, GENSIO_CONTROL_GET, GENSIO_CONTROL_LPORT,
                       text, &len) != 0)
        return;
    bool ok = false;
    const uint localPort = QByteArray(text).trimmed().toUInt(&ok);
    if (!ok || localPort == 0)
        return;
    // The loop saw the connection's socket go by: no search among all our
    // descriptors, which cost each of many ports opened at once a look at
    // every other one's.
    if (const qintptr seen = qintptr(GensioLoopSocket(o));
        TcpTuning::IsSocketOf(seen, localPort, serverPort)) {
        socket = seen;
        return;
    }
    socket = TcpTuning::FindSocket(localPort, serverPort);
}

int OnNetEvent(gensio* io, void* user, int event, int err, unsigned char* buf, gensiods* buflen,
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

void OnNetOpened(gensio*, int err, void* data)
{
    auto* link = static_cast<NetPortLink*>(data);
    link->openErr = err;
    link->Wake();
}

void OnNetClosed(gensio*, void* data)
{
    auto* link = static_cast<NetPortLink*>(data);
    link->closeDone = true;
    link->Wake();
}

PortState StateOfNetError(int err)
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

QString GensioErrorText(int err)
{
    return QString::fromUtf8(gensio_err_to_str(err));
}
