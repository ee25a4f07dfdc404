#include "NetPortList.h"

namespace NetPortList {

QStringList Cleaned(const QStringList& ports)
{
    QStringList list;
    for (const QString& p : ports) {
        const QString name = p.trimmed();
        // Compared after trimming and with case: " a" and "a" are one entry, "A" is another. Once
        // the list is full, later names are dropped.
        if (!name.isEmpty() && !list.contains(name) && list.size() < kMaxPorts)
            list << name;
    }
    return list;
}

} // namespace NetPortList
