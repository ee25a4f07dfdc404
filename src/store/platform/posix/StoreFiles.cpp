#include "store/StoreFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StoreFiles {

namespace {

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// `bytes` in a file of its own beside `path`, on the disk before it is named.
CResult WriteApart(QTemporaryFile& tmp, const QByteArray& bytes)
{
    if (!tmp.open() || tmp.write(bytes) != bytes.size() || !tmp.flush() ||
        ::fsync(int(tmp.handle())) != 0)
        return CResult::Failed(tmp.errorString());
    return CResult();
}

} // namespace

CResultOf<Placed> CreateNew(const QString& dir, const QString& path, const QByteArray& bytes)
{
    QTemporaryFile tmp(dir + QStringLiteral("/.copy-XXXXXX"));
    if (const CResult written = WriteApart(tmp, bytes); !written)
        return {Placed::Done, written};
    const QByteArray from = QFile::encodeName(tmp.fileName());
    const QByteArray to = QFile::encodeName(path);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        tmp.setAutoRemove(false);
        return Placed::Done;
    }
    // A file system without the no-replace rename: a hard link refuses an
    // existing name too; the temporary file goes with the QTemporaryFile.
    if (errno == EINVAL || errno == ENOSYS) {
        if (::link(from.constData(), to.constData()) == 0)
            return Placed::Done;
    }
    if (errno == EEXIST)
        return Placed::Exists;
    return {Placed::Done, CResult::Failed(SystemError())};
}

CResult Replace(const QString& dir, const QString& path, const QByteArray& bytes)
{
    QTemporaryFile tmp(dir + QStringLiteral("/.") + QFileInfo(path).baseName() +
                       QStringLiteral("-XXXXXX"));
    if (const CResult written = WriteApart(tmp, bytes); !written)
        return written;
    if (::rename(QFile::encodeName(tmp.fileName()).constData(),
                 QFile::encodeName(path).constData()) != 0)
        return CResult::Failed(SystemError());
    tmp.setAutoRemove(false);
    return CResult();
}

CResult SyncFolder(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return CResult::Failed(SystemError());
    const bool synced = ::fsync(fd) == 0;
    const CResult result = synced ? CResult() : CResult::Failed(SystemError());
    ::close(fd);
    return result;
}

CResult OpenForAppend(QFile& file, const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(),
               O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return CResult::Failed(SystemError());
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return CResult::Failed(SystemError());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return CResult::Failed(file.errorString());
    }
    return CResult();
}

} // namespace StoreFiles
