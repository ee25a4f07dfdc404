// Write access on POSIX: access(W_OK), with the system's reason.

#include "link/platform/PathAccess.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

CResult CheckWritable(const QString& path)
{
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return CResult::Failed(QString::fromLocal8Bit(std::strerror(errno)));
    return CResult();
}
