// The system's serial ports on Windows, from the registry key the serial
// drivers fill (HARDWARE\DEVICEMAP\SERIALCOMM): only ports present now, and
// none is opened to find them. A --ports pattern is matched against those
// and against the COM names the system knows (QueryDosDevice), so that a
// port that no driver lists (a virtual one) can still be named.

#include "ComNames.h"
#include "link/platform/PortEnumeration.h"

#include <QRegularExpression>

#include <windows.h>

#include <vector>

namespace {

// Every COM name in the system's device namespace.
QStringList DosComNames()
{
    QStringList names;
    std::vector<wchar_t> buffer(1 << 16);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD n = QueryDosDeviceW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n > 0) {
            const QString all = QString::fromWCharArray(buffer.data(), int(n));
            for (const QString& name : all.split(QChar(0), Qt::SkipEmptyParts))
                if (ComNames::IsComName(name))
                    names << ComNames::Plain(name);
            break;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        buffer.resize(buffer.size() * 4);
    }
    return names;
}

} // namespace

QStringList SystemSerialPorts()
{
    QStringList ports;
    for (const QString& port : ComNames::Registered())
        if (!ports.contains(port, Qt::CaseInsensitive))
            ports << port;
    return ports;
}

QStringList MatchPortPattern(const QString& pattern)
{
    const QString plain = ComNames::Plain(pattern);
    const bool wildcard = plain.contains(QLatin1Char('*')) || plain.contains(QLatin1Char('?')) ||
                          plain.contains(QLatin1Char('['));
    if (!wildcard)
        return ComNames::Target(plain).isEmpty() ? QStringList() : QStringList{plain};
    const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(plain),
                                  QRegularExpression::CaseInsensitiveOption);
    QStringList matches;
    for (const QString& name : ComNames::Registered() + DosComNames())
        if (glob.match(name).hasMatch() && !matches.contains(name, Qt::CaseInsensitive))
            matches << name;
    return matches;
}
