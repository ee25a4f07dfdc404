#pragma once

#include "IPort.h"
#include "PortStatus.h"
#include "PortUrl.h"

#include <QString>

#include <memory>

struct NetPortLink;

// A port behind a serial device server, over the network (libgensio):
//
//  - rfc2217://HOST:PORT: Telnet with the COM-PORT-OPTION. Open sets the
//    server's line to 9600 baud, 8 data bits, no parity, 2 stop bits, no flow
//    control and checks every answer: a server that refuses a setting (or
//    does not offer the option) fails the open, naming the setting. Before
//    each request the server purges its input (PURGE-DATA).
//  - socket://HOST:PORT: a raw TCP connection; the line is the server's.
//
// Write discards what has been received, then sends the request. ReadExact
// waits for exactly the count asked for, within the read time-out plus
// --net-latency (LineSettings, taken at Open) plus the request's time on the
// server's line at 9600 baud (as long as a local port's write waits for it to
// leave, which the network write does not). A connection that the server
// closes fails the exchange at once and leaves the port not open, as an
// unplugged adapter does. Every wait is bounded; no Qt event loop is needed.
//
// Each port has its own gensio event loop, served only by the thread that
// uses the port, so that ports on many threads at once (the search,
// provisioning) share nothing but the library's one-time set-up.
class CNetPort final : public IPort
{
public:
    // The connection and, for rfc2217, the Telnet negotiation (the library
    // waits up to 4 s for a server that does not answer it).
    static constexpr int kOpenTimeoutMs = 5000;
    // The server's answers to the line settings.
    static constexpr int kLineTimeoutMs = 2000;
    static constexpr int kCloseTimeoutMs = 1000;
    // socket://: how long an open waits for a server that closes new clients
    // of a busy port at once.
    static constexpr int kSettleMs = 30;

    CNetPort();
    ~CNetPort() override;
    CNetPort(const CNetPort&) = delete;
    CNetPort& operator=(const CNetPort&) = delete;

    CResult Open(const QString& name) override;
    bool Close() override;
    CResult SetTimeouts(int readTotalMs) override;
    bool IsOpen() const override;
    bool Write(const QByteArray& bytes) override;
    bool ReadExact(int count, QByteArray& out) override;
    QString PortName() const override { return m_PortName; }
    PortStatus OpenStatus() const override { return m_Status; }
    LineFault LastFault() const override { return m_LastFault; }

    // What can be told of `name` without connecting (the `ports` command): an
    // invalid URL fails, a name that does not resolve is Unresolved,
    // otherwise Unknown. Sends nothing to the server.
    static PortStatus CheckAccess(const QString& name);

private:
    CResult OpenOnce(const QString& name, const PortUrl& url);
    // The server closed the connection: not open any more, and why.
    void NoteClosed();
    void Release();

    std::unique_ptr<NetPortLink> m_Link;
    QString m_PortName;
    PortStatus m_Status;
    LineFault m_LastFault = LineFault::None;
    int m_ReadTimeoutMs = 0;
    int m_WriteTimeoutMs = 0; // 0: the next Write fixes it from its length
    int m_RequestWireMs = 0;  // the last request's time on the server's line
    int m_LatencyMs = 0;      // LineSettings' netLatencyMs when the port was opened
};
