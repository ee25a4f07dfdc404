#include "store/FolderListing.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderListing {

Names Read(const QString& dir)
{
    Names names;
    const int fd =
        ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return names;
    }
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.' &&
            (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0')))
            continue;
        unsigned char type = e->d_type;
        // Only where the file system does not tell the kind is the file asked.
        if (type == DT_UNKNOWN) {
            struct stat st
            {
            };
            if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG)
            names.files << QFile::decodeName(e->d_name);
        else if (type == DT_DIR)
            names.folders << QFile::decodeName(e->d_name);
    }
    ::closedir(d);
    return names;
}

bool IsFolder(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

CResultOf<Bytes> ReadFile(const QString& path, qint64 maxBytes)
{
    // The folder's listing told its kind: no look at the file itself. One
    // put in its place since is never followed (a link) nor waited on (a
    // pipe reads as empty); making a device takes the system's own rights.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {Bytes(), CResult::Failed(QString::fromLocal8Bit(std::strerror(errno)))};
    // One byte more than asked tells a longer file from a whole one.
    Bytes read;
    read.bytes.resize(maxBytes + 1);
    qint64 got = 0;
    while (got <= maxBytes) {
        const ssize_t n = ::read(fd, read.bytes.data() + got, size_t(maxBytes + 1 - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return {Bytes(), CResult::Failed(why)};
        }
        got += n;
        // A regular file reads short only at its end.
        if (n == 0 || got <= maxBytes)
            break;
    }
    read.whole = got <= maxBytes;
    read.size = got;
    // Only a file longer than asked is asked its size.
    struct stat st
    {
    };
    if (!read.whole && ::fstat(fd, &st) == 0)
        read.size = qint64(st.st_size);
    ::close(fd);
    read.bytes.truncate(qMin(got, maxBytes));
    return read;
}

} // namespace FolderListing
