// Port nodes on Linux: device numbers from stat(), the terminals that are no
// serial ports by their major and minor numbers, access by faccessat().

#include "link/PortAccess.h"
#include "link/platform/PortNodes.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

std::optional<PortNode> NodeOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat link
    {
    };
    struct stat target
    {
    };
    if (::lstat(name.constData(), &link) != 0 || ::stat(name.constData(), &target) != 0)
        return std::nullopt;
    PortNode node;
    node.linkDevice = quint64(link.st_dev);
    node.linkInode = quint64(link.st_ino);
    node.nodeDevice = quint64(target.st_dev);
    node.nodeInode = quint64(target.st_ino);
    node.device = quint64(target.st_rdev);
    node.character = S_ISCHR(target.st_mode);
    return node;
}

quint64 DeviceNumber(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return 0;
    return quint64(st.st_rdev);
}

bool IsNonSerialTerminal(quint64 device)
{
    const unsigned maj = major(dev_t(device));
    const unsigned min = minor(dev_t(device));
    // 5,0 /dev/tty; 5,1 /dev/console; 5,2 /dev/ptmx; 4,0..63 tty0..tty63
    // (4,64 and up are the ttyS ports).
    return (maj == 5 && min <= 2) || (maj == 4 && min < 64);
}

PortStatus CheckNodeAccess(const QString& path)
{
    PortStatus status;
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0)
        return StatusOfOpenError(errno, path);
    if (!S_ISCHR(st.st_mode)) {
        status.state = PortState::Failed;
        status.systemError = QCoreApplication::translate("PortStatus", "не устройство");
        return status;
    }
    if (IsNonSerialTerminal(quint64(st.st_rdev))) {
        status.state = PortState::NotSerial;
        return status;
    }
    if (::faccessat(AT_FDCWD, name.constData(), R_OK | W_OK, AT_EACCESS) != 0)
        return StatusOfOpenError(errno);
    status.state = PortState::Free;
    return status;
}

bool OpensNow(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int exclusive = 0;
    const bool held = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive;
    ::close(fd);
    return !held;
}
