// A folder's writers in turn on Windows: a byte of a small lock file in the
// folder, locked with LockFileEx. Windows locks no folder itself, and a lock
// file also works between stations on a shared network folder, where a
// named mutex would not. The file stays: removing it would race with the
// next holder opening it.

#include "store/FolderLock.h"
#include "model/platform/windows/NativePath.h"

#include <windows.h>

CFolderLock::CFolderLock(const QString& dir)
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
    OVERLAPPED at{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
        CloseHandle(h);
        return;
    }
    m_Handle = qintptr(h);
}

CFolderLock::~CFolderLock()
{
    if (m_Handle != -1)
        CloseHandle(HANDLE(m_Handle));
}
