#include "store/FolderLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The folder itself is locked: nothing to create in it or leave behind.
// flock has no time-out of its own: it is asked without blocking, again and
// again, until the wait is over.
CFolderLock::CFolderLock(const QString& dir, int waitMs)
    : m_Handle(::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_Handle < 0)
        return;
    const QDeadlineTimer deadline(qMax(0, waitMs));
    int pauseMs = 2;
    for (;;) {
        if (::flock(int(m_Handle), LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno == EINTR)
            continue;
        // No locks on this file system: nothing to wait for.
        if (errno != EWOULDBLOCK)
            return;
        if (deadline.hasExpired())
            break;
        QThread::msleep(ulong(qMin<qint64>(pauseMs, qMax<qint64>(1, deadline.remainingTime()))));
        pauseMs = qMin(pauseMs * 2, 50);
    }
    m_Held = false;
    ::close(int(m_Handle));
    m_Handle = -1;
}

CFolderLock::~CFolderLock()
{
    if (m_Handle >= 0)
        ::close(int(m_Handle));
}
