#pragma once

#include <QString>

// A port behind a serial device server, named by a URL wherever a port is
// named (--ports, --port, diff port:..., the window's network list):
//
//   rfc2217://HOST:PORT   Telnet with the COM-PORT-OPTION (RFC 2217): the line
//                         is set by us, the input purged before each request
//   socket://HOST:PORT    a raw TCP connection to a port the server has set up
//
// HOST is a name, an IPv4 address or an IPv6 address in brackets; PORT is
// 1..65535. Nothing else (no user, path or query) is accepted: the host goes
// into the connection's description as it is.
struct PortUrl
{
    enum class Scheme
    {
        Rfc2217,
        Socket,
    };
    Scheme scheme = Scheme::Rfc2217;
    QString host; // without brackets
    quint16 port = 0;
    // Why the name is not a valid URL; empty when it is.
    QString error;

    bool Valid() const { return error.isEmpty(); }
    // "rfc2217" or "socket", as --json calls the kind of a port.
    QString SchemeName() const;
    // HOST:PORT, an IPv6 host in brackets.
    QString HostPort() const;
};

// Whether `name` is a URL (SCHEME://...) rather than a path: such a name is
// never globbed nor looked for in the file system. Its URL may still be invalid.
bool IsPortUrl(const QString& name);

// Takes `name` apart; `error` says what is wrong with a name that IsPortUrl
// but is not a valid port URL (an unknown scheme among them).
PortUrl ParsePortUrl(const QString& name);
