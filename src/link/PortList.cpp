#include "PortList.h"

#include "NaturalOrder.h"
#include "PortKinds.h"
#include "PortUrl.h"
#include "platform/PortEnumeration.h"
#include "platform/PortNodes.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// What makes two names one port: a URL's kind, host and port (a host's name
// in any case); a path's device, or the file it leads to.
QString SameKey(const QString& name)
{
    if (IsPortUrl(name)) {
        const PortUrl url = ParsePortUrl(name);
        if (!url.Valid())
            return QStringLiteral("url:") + name;
        return QStringLiteral("url:%1://%2").arg(url.SchemeName(), url.HostPort().toLower());
    }
    if (const quint64 device = DeviceNumber(name))
        return QStringLiteral("dev:%1").arg(device);
    const QString canonical = QFileInfo(name).canonicalFilePath();
    return QStringLiteral("path:") + (canonical.isEmpty() ? name : canonical);
}

} // namespace

QStringList MergeSamePorts(const QStringList& ports)
{
    QStringList merged;
    QSet<QString> seen;
    for (const QString& p : ports) {
        const QString key = SameKey(p);
        if (!seen.contains(key)) {
            seen.insert(key);
            merged << p;
        }
    }
    return merged;
}

QStringList GetPortList(const QStringList& patterns)
{
    QStringList ports;
    if (patterns.isEmpty()) {
        ports = SystemSerialPorts();
        std::sort(ports.begin(), ports.end(), NaturalLess);
        return MergeSamePorts(ports);
    }
    for (const QString& pattern : patterns) {
        // A server's port or the demo's is no path: never globbed, never looked for.
        if (PortKinds::IsPathless(pattern)) {
            ports << pattern;
            continue;
        }
        QStringList matches = MatchPortPattern(pattern);
        // The same whatever the locale.
        std::sort(matches.begin(), matches.end(), NaturalLess);
        ports += matches;
    }
    return MergeSamePorts(ports);
}
