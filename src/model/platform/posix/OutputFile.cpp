#include "model/OutputFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

CResult Refused(const QString& path, const QString& why)
{
    Q_UNUSED(path);
    return CResult::Failed(why);
}

// What stands at `path` now, for the caller to decide on.
enum class Standing
{
    Nothing,
    Regular,
    LinkToFile,   // replaced by the new file, never written through
    LinkToStream, // a link to a terminal, a pipe or a device (/dev/stdout)
    Stream,       // a terminal, a pipe or a device
    Refused,      // a dangling link, or what no mode writes
};

bool IsStream(mode_t mode)
{
    return S_ISCHR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

Standing Look(const QByteArray& name, const QString& path, CResult& why, mode_t& mode)
{
    struct stat st
    {
    };
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return Standing::Nothing;
        why = Refused(path, SystemError(errno));
        return Standing::Refused;
    }
    if (S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
        return Standing::Regular;
    }
    if (S_ISLNK(st.st_mode)) {
        struct stat target
        {
        };
        if (::stat(name.constData(), &target) != 0) {
            why = Refused(path, QCoreApplication::translate("OutputFile",
                                                            "это ссылка, которая никуда не ведёт"));
            return Standing::Refused;
        }
        if (S_ISREG(target.st_mode))
            return Standing::LinkToFile;
        if (IsStream(target.st_mode))
            return Standing::LinkToStream;
        why = Refused(path, QCoreApplication::translate("OutputFile", "это не обычный файл"));
        return Standing::Refused;
    }
    if (IsStream(st.st_mode))
        return Standing::Stream;
    why = Refused(path, QCoreApplication::translate("OutputFile", "это не обычный файл"));
    return Standing::Refused;
}

// Only a log is written to a terminal, a pipe or a device; a file's content
// never is.
bool RefusedAsFile(Standing standing, const QString& path, CResult& why)
{
    if (standing != Standing::Stream && standing != Standing::LinkToStream)
        return standing == Standing::Refused;
    why = Refused(path, QCoreApplication::translate("OutputFile", "это не обычный файл"));
    return true;
}

// A new file beside `name`, never through a link, with the user's umask.
int CreateBeside(const QByteArray& name, QByteArray& temp)
{
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArray(".") : name.left(slash + 1);
    const QByteArray base = slash < 0 ? name : name.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = dir + (slash < 0 ? "/." : ".") + base + '.' +
               QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".new";
        const int fd =
            ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

namespace OutputFile {

CResult WriteWhole(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    CResult why;
    mode_t mode = 0;
    const Standing standing = Look(name, path, why, mode);
    if (RefusedAsFile(standing, path, why))
        return why;
    QByteArray temp;
    const int fd = CreateBeside(name, temp);
    if (fd < 0)
        return Refused(path, SystemError(errno));
    if (standing == Standing::Regular)
        (void)::fchmod(fd, mode);
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    // rename() puts the new file in the place of the name itself: a link
    // standing there is replaced, its target left as it was.
    if (!written || ::rename(temp.constData(), name.constData()) != 0) {
        const int failed = written ? errno : error;
        ::unlink(temp.constData());
        return Refused(path, SystemError(failed));
    }
    return CResult();
}

CResult Open(QFile& file, const QString& path, Mode mode)
{
    const QByteArray name = QFile::encodeName(path);
    CResult why;
    mode_t kept = 0;
    const Standing standing = Look(name, path, why, kept);
    if (standing == Standing::Refused ||
        (mode != Mode::Stream && RefusedAsFile(standing, path, why)))
        return why;
    // A link to a file is replaced by a file of its own: what it pointed at
    // stays. A log's link to a stream (/dev/stdout) is written through.
    if (standing == Standing::LinkToFile && ::unlink(name.constData()) != 0)
        return Refused(path, SystemError(errno));
    const bool stream = standing == Standing::Stream || standing == Standing::LinkToStream;
    int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC;
    flags |= stream ? 0 : O_NOFOLLOW;
    flags |= mode == Mode::Append ? O_APPEND : 0;
    const int fd = ::open(name.constData(), flags, 0666);
    if (fd < 0) {
        if (errno == ENXIO)
            return Refused(path, QCoreApplication::translate("OutputFile", "его никто не читает"));
        return Refused(path, errno == ELOOP
                                 ? QCoreApplication::translate("OutputFile", "это ссылка")
                                 : SystemError(errno));
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || (stream && IsStream(st.st_mode)))) {
        ::close(fd);
        return Refused(path, QCoreApplication::translate("OutputFile", "это не обычный файл"));
    }
    if (mode != Mode::Append && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return Refused(path, SystemError(error));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const QIODevice::OpenMode open =
        mode == Mode::Append ? QIODevice::Append : QIODevice::WriteOnly;
    // A stream that could not take everything at once is waited for as any
    // output is; the open alone must never wait.
    if (!file.open(fd, open, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Refused(path, file.errorString());
    }
    return CResult();
}

CResult CheckWritable(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    CResult why;
    mode_t mode = 0;
    if (RefusedAsFile(Look(name, path, why, mode), path, why))
        return why;
    QByteArray temp;
    const int fd = CreateBeside(name, temp);
    if (fd < 0)
        return Refused(path, SystemError(errno));
    ::close(fd);
    ::unlink(temp.constData());
    return CResult();
}

} // namespace OutputFile
