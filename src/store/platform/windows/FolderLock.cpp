// A folder's writers in turn on Windows: a byte of a small lock file in the
// folder, locked with LockFileEx. Windows locks no folder itself, and a lock
// file also works between stations on a shared network folder, where a
// named mutex would not. The file stays: removing it would race with the
// next holder opening it. LockFileEx waits without a bound, so it is asked
// without waiting, again and again, until the wait is over.

#include "store/FolderLock.h"
#include "model/platform/windows/NativePath.h"

#include <QDeadlineTimer>
#include <QThread>

#include <windows.h>

CFolderLock::CFolderLock(const QString& dir, int waitMs)
{
    const std::wstring name = NativePath(dir + QStringLiteral("/.lock"));
    HANDLE h = CreateFileW(
        name.c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_FLAG_OPEN_REPARSE_POINT,
        nullptr);
    // A folder where no lock file can be made (read-only, no rights): no
    // lock to take, as on a file system without locks.
    if (h == INVALID_HANDLE_VALUE)
        return;
    const QDeadlineTimer deadline(qMax(0, waitMs));
    int pauseMs = 2;
    for (;;) {
        OVERLAPPED at{};
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            m_Handle = qintptr(h);
            return;
        }
        // No locks here (a file system without them): nothing to wait for.
        if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) {
            CloseHandle(h);
            return;
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(ulong(qMin<qint64>(pauseMs, qMax<qint64>(1, deadline.remainingTime()))));
        pauseMs = qMin(pauseMs * 2, 50);
    }
    m_Held = false;
    CloseHandle(h);
}

CFolderLock::~CFolderLock()
{
    if (m_Handle != -1)
        CloseHandle(HANDLE(m_Handle));
}
