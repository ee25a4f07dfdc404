#include "store/FileShortage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool SaysShortage(const QString& text, int error)
{
    // libpq words it with strerror, in this process's language.
    return text.contains(QString::fromLocal8Bit(std::strerror(error)), Qt::CaseInsensitive);
}

} // namespace

bool IsFileShortage(const QString& driverText)
{
    if (SaysShortage(driverText, EMFILE) || SaysShortage(driverText, ENFILE))
        return true;
    // Said otherwise (a file of libpq's own that it could not open): whether
    // one more descriptor can be had now.
    const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EMFILE || errno == ENFILE;
}
