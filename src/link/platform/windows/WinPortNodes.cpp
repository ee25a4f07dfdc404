// Port nodes on Windows: a COM name is no file, but what it leads to in the
// system's device namespace (QueryDosDevice: "\Device\Serial0") names the
// device, so that two names of one port are one port, and a port whose name
// now leads elsewhere is another. Nothing is opened to look.

#include "ComNames.h"
#include "link/platform/PortNodes.h"

#include <QCryptographicHash>

#include <windows.h>

#include <cstring>

namespace {

// A number for a name, never 0 (0 says "no device").
quint64 NumberOf(const QString& text)
{
    const QByteArray digest =
        QCryptographicHash::hash(text.toUpper().toUtf8(), QCryptographicHash::Sha256);
    quint64 n = 0;
    std::memcpy(&n, digest.constData(), sizeof n);
    return n ? n : 1;
}

} // namespace

std::optional<PortNode> NodeOf(const QString& path)
{
    const QString target = ComNames::Target(path);
    if (target.isEmpty() || !ComNames::LooksSerial(path))
        return std::nullopt;
    PortNode node;
    node.linkInode = NumberOf(ComNames::Plain(path));
    node.nodeInode = NumberOf(target);
    node.device = NumberOf(target);
    node.character = true;
    return node;
}

quint64 DeviceNumber(const QString& path)
{
    const QString target = ComNames::Target(path);
    return target.isEmpty() ? 0 : NumberOf(target);
}

bool IsNonSerialTerminal(quint64)
{
    // The console is no COM name: it cannot be given as a port.
    return false;
}

PortStatus CheckNodeAccess(const QString& path)
{
    PortStatus status;
    // A name no device has: nothing of it plugged in, or never a port.
    if (ComNames::Target(path).isEmpty()) {
        status.state = PortState::NotFound;
        status.name = path;
        return status;
    }
    // A device of another kind (NUL, a printer port) is never opened as a port.
    status.state = ComNames::LooksSerial(path) ? PortState::Free : PortState::NotSerial;
    return status;
}

bool OpensNow(const QString& path)
{
    // Windows tells whether a port is held only by refusing an open of it;
    // one of our programs also marks a port it holds (CWinSerialLine).
    const std::wstring holder = ComNames::HolderObject(path);
    if (HANDLE mark = OpenEventW(SYNCHRONIZE, FALSE, holder.c_str())) {
        CloseHandle(mark);
        return false;
    }
    const std::wstring device = ComNames::DevicePath(path);
    HANDLE h = CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}
