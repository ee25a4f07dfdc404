// The file store's listing on Windows: a folder's names and kinds from one
// FindFirstFileExW pass (no look at each file), a file opened through its
// own entry and read once. What carries a reparse point (a link, a
// junction, a mount point) is neither a file nor a folder of the listing.

#include "store/FolderListing.h"
#include "model/platform/windows/NativePath.h"
#include "model/platform/windows/SystemErrorText.h"

#include <windows.h>

namespace FolderListing {

namespace {

CResultOf<Bytes> Failed(DWORD error)
{
    return {Bytes(), CResult::Failed(SystemErrorText(error))};
}

} // namespace

Names Read(const QString& dir)
{
    Names names;
    if (!IsFolder(dir))
        return names;
    const std::wstring pattern = NativePath(dir) + L"\\*";
    WIN32_FIND_DATAW e{};
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &e, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const QString name = QString::fromWCharArray(e.cFileName);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (e.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
            continue;
        if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            names.folders << name;
        else
            names.files << name;
    } while (FindNextFileW(find, &e));
    FindClose(find);
    return names;
}

bool IsFolder(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(NativePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

CResultOf<Bytes> ReadFile(const QString& path, qint64 maxBytes)
{
    // The listing told its kind: the entry itself is opened, never what a
    // link put in its place since leads to, and only a file on a disk is read.
    const std::wstring name = NativePath(path);
    HANDLE h = CreateFileW(
        name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Failed(GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD notFile =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & notFile)) {
        CloseHandle(h);
        return Failed(ERROR_INVALID_PARAMETER);
    }
    // One byte more than asked tells a longer file from a whole one.
    Bytes read;
    read.bytes.resize(maxBytes + 1);
    qint64 got = 0;
    while (got <= maxBytes) {
        DWORD n = 0;
        const DWORD chunk = DWORD(qMin<qint64>(maxBytes + 1 - got, 1 << 20));
        if (!::ReadFile(h, read.bytes.data() + got, chunk, &n, nullptr)) {
            const DWORD error = GetLastError();
            CloseHandle(h);
            return Failed(error);
        }
        got += n;
        // A file on a disk reads short only at its end.
        if (n == 0 || got <= maxBytes)
            break;
    }
    read.whole = got <= maxBytes;
    read.size = read.whole ? got : qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    CloseHandle(h);
    read.bytes.truncate(qMin(got, maxBytes));
    return read;
}

} // namespace FolderListing
