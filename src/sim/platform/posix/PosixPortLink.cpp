// The simulator's --link on POSIX: symlink() made aside and renamed over.

#include "sim/PortLink.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

CResult MakePortLink(const QString& path, const QString& target)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::lstat(p.constData(), &st) == 0 && !S_ISLNK(st.st_mode))
        return CResult::Failed(
            QCoreApplication::translate("SimMain",
                                        "--link: %1 уже есть и не является символьной ссылкой")
                .arg(path));
    // Made aside and renamed over, so that the path never stops existing for
    // a program that watches it.
    const QByteArray tmp = p + ".dravo-sim-" + QByteArray::number(qint64(::getpid()));
    ::unlink(tmp.constData());
    if (::symlink(QFile::encodeName(target).constData(), tmp.constData()) != 0 ||
        std::rename(tmp.constData(), p.constData()) != 0) {
        const QString error =
            QCoreApplication::translate("SimMain", "--link: не удалось создать %1: %2")
                .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        ::unlink(tmp.constData());
        return CResult::Failed(error);
    }
    return CResult();
}

void RemovePortLink(const QString& path, const QString& target)
{
    const QByteArray p = QFile::encodeName(path);
    char buf[4096];
    const ssize_t n = ::readlink(p.constData(), buf, sizeof buf - 1);
    if (n > 0 && QByteArray(buf, n) == QFile::encodeName(target))
        ::unlink(p.constData());
}
