// The limit of open files on POSIX: RLIMIT_NOFILE, and the descriptors open
// as /dev/fd lists them.

#include "link/platform/FileLimit.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace FileLimit {

qint64 RaiseToMost()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        (void)::setrlimit(RLIMIT_NOFILE, &raised);
    }
    return Current();
}

qint64 Current()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return qint64(limit.rlim_cur);
}

qint64 InUse()
{
    DIR* dir = ::opendir("/dev/fd");
    if (!dir)
        return -1;
    qint64 count = 0;
    while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.')
            ++count;
    ::closedir(dir);
    // The listing's own descriptor is among them.
    return count > 0 ? count - 1 : 0;
}

bool Exhausted()
{
    const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EMFILE || errno == ENFILE;
}

} // namespace FileLimit
