// Files from outside on Windows: opened as they are, never through a link or
// mount point planted under the name, taken only when they are files on a
// disk, and shared with whoever else reads, writes or renames them.

#include "model/RegularFile.h"
#include "HandleFile.h"
#include "NativePath.h"
#include "SystemErrorText.h"

#include <QCoreApplication>
#include <QFile>

#include <windows.h>

namespace {

CResult NotRegular()
{
    return CResult::Failed(QCoreApplication::translate("RegularFile", "это не обычный файл"));
}

CResult Busy()
{
    return CResult::Failed(
        QCoreApplication::translate("RegularFile", "файл занят другой программой"));
}

} // namespace

CResult OpenRegularFile(QFile& file, const QString& path, RegularFile::Lock lock)
{
    const std::wstring name = NativePath(path);
    HANDLE h = CreateFileW(
        name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder is refused as no file at all; it is no regular file either.
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return NotRegular();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            return Busy();
        return CResult::Failed(SystemErrorText(error));
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD notFile =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & notFile)) {
        CloseHandle(h);
        return NotRegular();
    }
    // A writer's lock covers the file's bytes; ours is shared, on the whole
    // file, and goes with the handle.
    if (lock == RegularFile::Lock::Shared) {
        OVERLAPPED at{};
        if (!LockFileEx(h, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &at)) {
            CloseHandle(h);
            return Busy();
        }
    }
    return OpenOnHandle(file, h, QIODevice::ReadOnly);
}
