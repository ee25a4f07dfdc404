/*
 * Decides whether a port name is a URL and takes it apart into scheme, host and port, judging by
 * spelling alone: no name is looked up and no connection made. ParsePortUrl runs IsPortUrl itself,
 * then checks scheme, host and port in that order and returns at the first fault with its text in
 * `error`. Host and port are filled in only at the end, so a refused name leaves them at their
 * defaults.
 */
#include "PortUrl.h"

#include <QCoreApplication>

namespace {

const QLatin1String kSeparator("://");

bool IsHostNameChar(QChar c)
{
    // Compared with ASCII ranges rather than isLetter(), which would let in letters of other
    // alphabets. The test also serves the zone name of an IPv6 address.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.' || c == u'_';
}

// A DNS name or an IPv4 address: labels of letters, digits, '-' and '_'.
bool IsHostName(const QString& host)
{
    // 253 and 63 are the length limits DNS sets for a name and a label.
    if (host.isEmpty() || host.size() > 253)
        return false;
    for (QChar c : host)
        if (!IsHostNameChar(c))
            return false;
    for (const QString& label : host.split(u'.')) {
        // split keeps empty parts, so "a..b" and a name with a dot at its end are refused here.
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
            return false;
    }
    return true;
}

// The inside of [...]: hexadecimal groups, colons, an IPv4 tail, a %zone.
bool IsIpv6(const QString& host)
{
    if (!host.contains(u':') || host.size() > 64)
        return false;
    // "fe80::1%eth0" splits at 7 into the address "fe80::1" and the zone "eth0". A "%" with
    // nothing after it is refused.
    const qsizetype zone = host.indexOf(u'%');
    const QString address = zone < 0 ? host : host.left(zone);
    for (QChar c : address) {
        const bool hex =
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex && c != u':' && c != u'.')
            return false;
    }
    if (zone >= 0) {
        const QString name = host.mid(zone + 1);
        if (name.isEmpty())
            return false;
        for (QChar c : name)
            if (!IsHostNameChar(c))
                return false;
    }
    return true;
}

} // namespace

QString PortUrl::SchemeName() const
{
    return scheme == Scheme::Rfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("socket");
}

QString PortUrl::HostPort() const
{
    // A colon can only mean IPv6 here, since ParsePortUrl refuses one in a host outside brackets.
    // The brackets it took off are put back: "::1" with port 4001 gives "[::1]:4001".
    const QString h = host.contains(u':') ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1:%2").arg(h).arg(port);
}

bool IsPortUrl(const QString& name)
{
    const qsizetype at = name.indexOf(kSeparator);
    // Covers both no separator (-1) and nothing before it (0).
    if (at <= 0)
        return false;
    // A scheme is letters, digits, '+', '-' and '.', starting with a letter;
    // anything else before "://" is part of a path.
    if (!name.at(0).isLetter())
        return false;
    // Starts at 0 again because isLetter() above also accepts letters beyond ASCII; the limit of
    // 128 refuses them.
    for (qsizetype i = 0; i < at; ++i) {
        const QChar c = name.at(i);
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

PortUrl ParsePortUrl(const QString& name)
{
    PortUrl url;
    if (!IsPortUrl(name)) {
        url.error = QCoreApplication::translate(
            "PortUrl", "не адрес порта: ожидается rfc2217://УЗЕЛ:ПОРТ или socket://УЗЕЛ:ПОРТ");
        return url;
    }
    const qsizetype at = name.indexOf(kSeparator);
    // The scheme may be written in capitals; the error text below quotes it as it was typed.
    const QString scheme = name.left(at).toLower();
    if (scheme == QLatin1String("rfc2217")) {
        url.scheme = PortUrl::Scheme::Rfc2217;
    } else if (scheme == QLatin1String("socket")) {
        url.scheme = PortUrl::Scheme::Socket;
    } else {
        url.error = QCoreApplication::translate(
                        "PortUrl", "неизвестная схема \"%1\": ожидается rfc2217:// или socket://")
                        .arg(name.left(at));
        return url;
    }

    const QString rest = name.mid(at + kSeparator.size());
    QString host;
    QString port;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0) {
            url.error =
                QCoreApplication::translate("PortUrl", "нет закрывающей скобки после адреса IPv6");
            return url;
        }
        // For "[::1]:4001" the bracket closes at 4, so the host is the 3 characters "::1" and the
        // port is what follows the colon.
        host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.startsWith(u':')) {
            url.error = QCoreApplication::translate("PortUrl", "после узла нужен порт: УЗЕЛ:ПОРТ");
            return url;
        }
        port = after.mid(1);
        if (!IsIpv6(host)) {
            url.error =
                QCoreApplication::translate("PortUrl", "неверный адрес IPv6 \"%1\"").arg(host);
            return url;
        }
    } else {
        // The last colon is taken so that an IPv6 address without brackets leaves a colon in the
        // host: "::1:4001" gives host "::1" and the advice to add brackets.
        const qsizetype colon = rest.lastIndexOf(u':');
        if (colon < 0) {
            url.error = QCoreApplication::translate("PortUrl", "после узла нужен порт: УЗЕЛ:ПОРТ");
            return url;
        }
        host = rest.left(colon);
        port = rest.mid(colon + 1);
        if (host.isEmpty()) {
            url.error = QCoreApplication::translate("PortUrl", "не задан узел");
            return url;
        }
        if (host.contains(u':')) {
            url.error = QCoreApplication::translate("PortUrl", "адрес IPv6 пишется в скобках: [%1]")
                            .arg(host);
            return url;
        }
        if (!IsHostName(host)) {
            url.error =
                QCoreApplication::translate("PortUrl", "неверное имя узла \"%1\"").arg(host);
            return url;
        }
    }

    // At most five digits keep toInt() within range; 99999 then fails the upper limit. Signs,
    // spaces and a path after the port, as in "4001/x", fail as non-digits.
    bool digits = !port.isEmpty() && port.size() <= 5;
    for (QChar c : port)
        digits = digits && c >= u'0' && c <= u'9';
    const int number = digits ? port.toInt() : 0;
    if (!digits || number < 1 || number > 65535) {
        url.error = QCoreApplication::translate(
                        "PortUrl", "неверный номер порта \"%1\": ожидается число от 1 до 65535")
                        .arg(port);
        return url;
    }
    url.host = host;
    url.port = quint16(number);
    return url;
}
