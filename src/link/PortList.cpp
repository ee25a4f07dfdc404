#include "PortList.h"

#include "NaturalOrder.h"
#include "PortKinds.h"
#include "platform/PortEnumeration.h"

#include <algorithm>

QStringList GetPortList(const QStringList& patterns)
{
    QStringList ports;
    if (patterns.isEmpty()) {
        ports = SystemSerialPorts();
        std::sort(ports.begin(), ports.end(), NaturalLess);
        return ports;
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
    return ports;
}
