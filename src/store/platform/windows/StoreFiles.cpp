// The file store's files on Windows: written apart under a name of their own
// and flushed to the disk, then moved into place with MoveFileExW, without
// replacing for a new file (the move refuses an existing name) and with it
// for a replacement; links and mount points under a name are never followed.

#include "store/StoreFiles.h"
#include "model/platform/windows/HandleFile.h"
#include "model/platform/windows/NativePath.h"
#include "model/platform/windows/SystemErrorText.h"

#include <QFile>
#include <QRandomGenerator>

#include <windows.h>

namespace StoreFiles {

namespace {

CResult LastError()
{
    return CResult::Failed(SystemErrorText(GetLastError()));
}

// `bytes` in a new file of its own in `dir`, on the disk before it is
// named; its name in `written`.
CResult WriteApart(const QString& dir, const QString& stem, const QByteArray& bytes,
                   std::wstring& written)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name =
            dir + QStringLiteral("/.") + stem + QLatin1Char('-') +
            QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 36);
        written = NativePath(name);
        HANDLE h = CreateFileW(written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            return LastError();
        }
        qsizetype done = 0;
        bool ok = true;
        while (ok && done < bytes.size()) {
            DWORD n = 0;
            const DWORD chunk = DWORD(qMin<qsizetype>(bytes.size() - done, 1 << 20));
            ok = WriteFile(h, bytes.constData() + done, chunk, &n, nullptr) && n > 0;
            done += n;
        }
        ok = ok && FlushFileBuffers(h);
        const CResult result = ok ? CResult() : LastError();
        CloseHandle(h);
        if (!ok)
            DeleteFileW(written.c_str());
        return result;
    }
    return CResult::Failed(SystemErrorText(ERROR_FILE_EXISTS));
}

} // namespace

CResultOf<Placed> CreateNew(const QString& dir, const QString& path, const QByteArray& bytes)
{
    std::wstring apart;
    if (const CResult written = WriteApart(dir, QStringLiteral("copy"), bytes, apart); !written)
        return {Placed::Done, written};
    const std::wstring target = NativePath(path);
    if (MoveFileExW(apart.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return Placed::Done;
    const DWORD error = GetLastError();
    DeleteFileW(apart.c_str());
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return Placed::Exists;
    return {Placed::Done, CResult::Failed(SystemErrorText(error))};
}

CResult Replace(const QString& dir, const QString& path, const QByteArray& bytes)
{
    std::wstring apart;
    const QString stem = path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    if (const CResult written = WriteApart(dir, stem, bytes, apart); !written)
        return written;
    const std::wstring target = NativePath(path);
    if (MoveFileExW(apart.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return CResult();
    const CResult failed = LastError();
    DeleteFileW(apart.c_str());
    return failed;
}

CResult SyncFolder(const QString&)
{
    // Every move into the folder was made with MOVEFILE_WRITE_THROUGH: it is
    // on the disk when the move returns, and Windows flushes no folder itself.
    return CResult();
}

CResult OpenForAppend(QFile& file, const QString& path)
{
    const std::wstring name = NativePath(path);
    HANDLE h =
        CreateFileW(name.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return LastError();
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD notFile =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & notFile)) {
        CloseHandle(h);
        return CResult::Failed(SystemErrorText(ERROR_INVALID_PARAMETER));
    }
    // The handle itself only appends.
    return OpenOnHandle(file, h, QIODevice::Append);
}

} // namespace StoreFiles
