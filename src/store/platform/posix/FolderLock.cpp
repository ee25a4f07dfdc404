#include "store/FolderLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The folder itself is locked: nothing to create in it or leave behind.
CFolderLock::CFolderLock(const QString& dir)
    : m_Handle(::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_Handle >= 0)
        while (::flock(int(m_Handle), LOCK_EX) != 0 && errno == EINTR) {
        }
}

CFolderLock::~CFolderLock()
{
    if (m_Handle >= 0)
        ::close(int(m_Handle));
}
