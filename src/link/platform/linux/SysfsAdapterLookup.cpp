// The adapter behind a port on Linux: its stable name under
// /dev/serial/by-id, and the strings of the USB device the tty hangs under.

#include "link/platform/AdapterLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

PortAdapter AdapterOf(const QString& path)
{
    PortAdapter adapter;
    const QString node = QFileInfo(path).canonicalFilePath();
    if (node.isEmpty())
        return adapter;
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files)) {
        if (link.canonicalFilePath() == node) {
            adapter.byId = link.fileName();
            break;
        }
    }
    // The USB device that the tty hangs under carries the adapter's strings.
    QString dir =
        QFileInfo(QStringLiteral("/sys/class/tty/%1/device").arg(QFileInfo(node).fileName()))
            .canonicalFilePath();
    const auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.read(256)).trimmed() : QString();
    };
    for (int up = 0; up < 6 && !dir.isEmpty() && dir != QLatin1String("/sys"); ++up) {
        if (QFile::exists(dir + QStringLiteral("/idVendor"))) {
            const QString maker = read(dir + QStringLiteral("/manufacturer"));
            const QString product = read(dir + QStringLiteral("/product"));
            adapter.description = (maker + QLatin1Char(' ') + product).trimmed();
            adapter.serialNumber = read(dir + QStringLiteral("/serial"));
            break;
        }
        dir = QFileInfo(dir).path();
    }
    return adapter;
}
