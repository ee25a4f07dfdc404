#include "model/RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CResult OpenRegularFile(QFile& file, const QString& path, RegularFile::Lock lock)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return CResult::Failed(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return CResult::Failed(QCoreApplication::translate("RegularFile", "это не обычный файл"));
    }
    // A writer's lock is the file's own (flock), so it goes with the descriptor.
    if (lock == RegularFile::Lock::Shared && ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return CResult::Failed(
            QCoreApplication::translate("RegularFile", "файл занят другой программой"));
    }
    // A regular file never blocks; the flag goes so that reads behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return CResult::Failed(file.errorString());
    }
    return CResult();
}
