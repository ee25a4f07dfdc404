// Who holds a port on Linux: the processes whose /proc/<pid>/fd has the
// device open (those we may look into), named by /proc/<pid>/comm.

#include "link/platform/HolderScan.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ProcessName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

} // namespace

QHash<quint64, PortHolder> ScanPortHolders(const QList<quint64>& devices)
{
    QHash<quint64, PortHolder> held;
    if (devices.isEmpty())
        return held;
    const pid_t self = ::getpid();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return held;
    while (const dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == self)
            continue;
        const QByteArray fdDir = QByteArray("/proc/") + e->d_name + "/fd";
        // Other users' processes cannot be looked into without privileges.
        DIR* fds = ::opendir(fdDir.constData());
        if (!fds)
            continue;
        while (const dirent* f = ::readdir(fds)) {
            if (f->d_name[0] == '.')
                continue;
            const QByteArray fd = fdDir + '/' + f->d_name;
            // The link's text first: stat() asks the file's own file system,
            // and one on a hung network mount would block the whole scan.
            // A port is a node under /dev; nothing else is worth a stat.
            char target[8];
            const ssize_t n = ::readlink(fd.constData(), target, sizeof target);
            if (n < 5 || std::memcmp(target, "/dev/", 5) != 0)
                continue;
            struct stat st
            {
            };
            if (::stat(fd.constData(), &st) == 0 && S_ISCHR(st.st_mode) &&
                devices.contains(quint64(st.st_rdev)) && !held.contains(quint64(st.st_rdev)))
                held.insert(quint64(st.st_rdev), PortHolder{qint64(pid), ProcessName(pid)});
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return held;
}

bool ModemManagerRuns()
{
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && IsModemManager(PortHolder{pid, ProcessName(pid)}))
            return true;
    }
    return false;
}
