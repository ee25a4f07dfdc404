// The system's serial ports on Linux, from sysfs: a tty with a device behind
// it. A serial core port without a UART (type 0) is no port. Nothing is
// opened: opening a legacy port to check it raises its modem lines, and on
// one we hold it looks like the port going away (QSerialPortInfo does open).

#include "link/platform/PortEnumeration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList SystemSerialPorts()
{
    QStringList ports;
    const QDir classTty(QStringLiteral("/sys/class/tty"));
    for (const QString& name :
         classTty.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
        const QString entry = classTty.filePath(name);
        if (!QFileInfo::exists(entry + QStringLiteral("/device")))
            continue;
        QFile type(entry + QStringLiteral("/type"));
        if (type.open(QIODevice::ReadOnly) && type.readAll().trimmed() == "0")
            continue;
        const QString node = QStringLiteral("/dev/") + name;
        if (QFileInfo::exists(node))
            ports << node;
    }
    return ports;
}
