#include "NetPort.h"

#include "LineSettings.h"
#include "NetLink.h"
#include "PortUrl.h"
#include "SerialPort.h"
#include "Trace.h"
#include "platform/FileLimit.h"
#include "platform/NameLookup.h"
#include "platform/SigpipeGuard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gensio/gensio.h>
#include <gensio/sergensio.h>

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
        if (d.openErr == 0 || d.openErr == kGensioPending) {
            d.closeDone = false;
            closing = gensio_close(d.io, OnNetClosed, &d) == 0 &&
                      !d.Wait(QDeadlineTimer(kCloseTimeoutMs), [&] { return d.closeDone; });
        }
        {
            std::lock_guard lock(GensioSetupLock());
            gensio_free(d.io);
        }
        d.io = nullptr;
        if (closing) {
            // The close's end is still to come, with this link as its data:
            // the link is left to it rather than freed under it.
            GiveGensioLoop(d.Loop());
            (void)m_Link.release();
            return;
        }
    }
    if (d.o) {
        // What the library ends later, it ends on this loop: served once more
        // here, and again by whichever port takes the loop next.
        d.Pump();
        GiveGensioLoop(d.Loop());
        d.o = nullptr;
        d.waiter = nullptr;
    }
    m_Link.reset();
}

bool CNetPort::Close()
{
    const CSigpipeGuard guard;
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
    const CSigpipeGuard guard;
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
        // The library names a lack of descriptors as a failure of the name
        // lookup, of the connection or of the system: none of them is the
        // server's doing.
        if ((state == PortState::Failed || state == PortState::Unresolved ||
             state == PortState::Unreachable) &&
            FileLimit::Exhausted()) {
            m_Status.state = PortState::Failed;
            m_Status.outOfFiles = true;
            m_Status.systemError = PortStatusText::TooManyFiles();
        }
        Trace::Note(name, QCoreApplication::translate("Trace", "не открыт: ") +
                              PortStatusText::Short(m_Status));
        return CResult::Failed(openError);
    };
    if (!url.Valid()) {
        // The hint fits the name as given (a scheme of its own, no "//").
        m_Status.name = name;
        return fail(PortState::Failed, url.error);
    }

    m_Link = std::make_unique<NetPortLink>();
    NetPortLink& d = *m_Link;
    int rv = 0;
    GensioLoop loop;
    if (!TakeGensioLoop(loop, rv))
        return fail(PortState::Failed, GensioErrorText(rv));
    d.o = loop.o;
    d.waiter = loop.waiter;
    {
        std::lock_guard lock(GensioSetupLock());
        rv = str_to_gensio(GensioSpec(url).constData(), d.o, OnNetEvent, &d, &d.io);
    }
    if (rv)
        return fail(StateOfNetError(rv), GensioErrorText(rv));

    rv = gensio_open(d.io, OnNetOpened, &d);
    if (rv)
        return fail(StateOfNetError(rv), GensioErrorText(rv));
    const QDeadlineTimer opening(kOpenTimeoutMs + m_LatencyMs);
    if (!d.Wait(opening, [&] { return d.openErr != kGensioPending; }))
        return fail(PortState::Unreachable,
                    QCoreApplication::translate("NetPort", "нет ответа за %1 мс")
                        .arg(kOpenTimeoutMs + m_LatencyMs));
    if (d.openErr) {
        const PortState state = d.openErr == GE_REMCLOSE && SaidInUse(d.said)
                                    ? PortState::Busy
                                    : StateOfNetError(d.openErr);
        return fail(state, GensioErrorText(d.openErr));
    }
    d.opened = true;
    gensio_set_read_callback_enable(d.io, true);
    d.FindSocket(url.port);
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
        Rfc2217Line::Ask(d.sio, d.Loop(), d.line);
        const QDeadlineTimer answering(kLineTimeoutMs + m_LatencyMs);
        d.Wait(answering, [&] { return d.serverClosed || Rfc2217Line::Answered(d.line); });
        if (d.serverClosed)
            return fail(SaidInUse(d.said) ? PortState::Busy : PortState::Closed, QString());
        if (const std::optional<QString> refused = Rfc2217Line::Refusal(d.line))
            return fail(PortState::LineRefused, *refused);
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
    const CSigpipeGuard guard;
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
    m_Status.systemError =
        m_Link && m_Link->closeErr ? GensioErrorText(m_Link->closeErr) : QString();
    Trace::Note(m_PortName, PortStatusText::Short(m_Status));
}

bool CNetPort::Write(const QByteArray& bytes)
{
    if (!IsOpen())
        return false;
    const CSigpipeGuard guard;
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
    const CSigpipeGuard guard;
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
        status.name = name;
        return status;
    }
    if (const CResult resolved = ResolveHost(url.host); !resolved) {
        status.state = PortState::Unresolved;
        status.systemError = resolved.Message();
        return status;
    }
    status.state = PortState::Unknown;
    return status;
}
