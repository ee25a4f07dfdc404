// Files the programs write, on Windows. Whatever stands at the name is looked
// at through its own entry (FILE_FLAG_OPEN_REPARSE_POINT): a symbolic link
// or junction there is replaced by the new file, never written through, and
// one that leads nowhere is refused. A whole file is written beside the
// name, flushed, and moved into its place with MoveFileExW. A log may also
// go to the console or a pipe (CON, CONOUT$, \\.\pipe\...), and to NUL.

#include "model/OutputFile.h"
#include "HandleFile.h"
#include "NativePath.h"
#include "SystemErrorText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

namespace {

CResult LastError()
{
    return CResult::Failed(SystemErrorText(GetLastError()));
}

CResult NotRegular()
{
    return CResult::Failed(QCoreApplication::translate("OutputFile", "это не обычный файл"));
}

enum class Standing
{
    Nothing,
    Regular,
    LinkToFile, // replaced by the new file, never written through
    Stream,     // the console, a pipe, NUL
    Refused,    // a dangling link, a folder, another device
};

// The names Windows gives its streams, which no path reaches.
bool IsStreamName(const QString& path)
{
    const QString upper = path.toUpper();
    return upper == QLatin1String("CON") || upper == QLatin1String("CONOUT$") ||
           upper == QLatin1String("NUL") || upper.startsWith(QLatin1String("\\\\.\\PIPE\\"));
}

std::wstring StreamName(const QString& path)
{
    // The console's output is CONOUT$ for CreateFileW.
    return (path.compare(QLatin1String("CON"), Qt::CaseInsensitive) == 0 ? QStringLiteral("CONOUT$")
                                                                         : path)
        .toStdWString();
}

Standing Look(const std::wstring& name, CResult& why)
{
    HANDLE h = CreateFileW(
        name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return Standing::Nothing;
        why = CResult::Failed(SystemErrorText(error));
        return Standing::Refused;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool disk = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!disk || (info.dwFileAttributes & (FILE_ATTRIBUTE_DEVICE))) {
        why = NotRegular();
        return Standing::Refused;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // Where it leads, opened through it.
        HANDLE target = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (target == INVALID_HANDLE_VALUE) {
            why = CResult::Failed(
                QCoreApplication::translate("OutputFile", "это ссылка, которая никуда не ведёт"));
            return Standing::Refused;
        }
        BY_HANDLE_FILE_INFORMATION led{};
        const bool file = GetFileInformationByHandle(target, &led) &&
                          !(led.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        CloseHandle(target);
        if (file)
            return Standing::LinkToFile;
        why = NotRegular();
        return Standing::Refused;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        why = NotRegular();
        return Standing::Refused;
    }
    return Standing::Regular;
}

// A new file beside `path`, under a name of its own; its name in `temp`.
HANDLE CreateBeside(const QString& path, std::wstring& temp)
{
    const QFileInfo info(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = NativePath(
            info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
            QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".new"));
        HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE h, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        const DWORD chunk = DWORD(qMin<qsizetype>(bytes.size() - done, 1 << 20));
        if (!WriteFile(h, bytes.constData() + done, chunk, &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

namespace OutputFile {

CResult WriteWhole(const QString& path, const QByteArray& bytes)
{
    if (IsStreamName(path))
        return NotRegular();
    const std::wstring name = NativePath(path);
    CResult why;
    if (Look(name, why) == Standing::Refused)
        return why;
    std::wstring temp;
    HANDLE h = CreateBeside(path, temp);
    if (h == INVALID_HANDLE_VALUE)
        return LastError();
    const bool written = WriteAll(h, bytes) && FlushFileBuffers(h);
    const CResult failed = written ? CResult() : LastError();
    CloseHandle(h);
    // The move puts the new file in the place of the name itself: a link
    // standing there is replaced, what it led to left as it was.
    if (!written || !MoveFileExW(temp.c_str(), name.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const CResult error = written ? LastError() : failed;
        DeleteFileW(temp.c_str());
        return error;
    }
    return CResult();
}

CResult Open(QFile& file, const QString& path, Mode mode)
{
    if (IsStreamName(path)) {
        if (mode != Mode::Stream)
            return NotRegular();
        const std::wstring stream = StreamName(path);
        HANDLE h = CreateFileW(stream.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return LastError();
        return OpenOnHandle(file, h, QIODevice::WriteOnly);
    }
    const std::wstring name = NativePath(path);
    CResult why;
    const Standing standing = Look(name, why);
    if (standing == Standing::Refused)
        return why;
    // A link to a file is replaced by a file of its own: what it led to stays.
    if (standing == Standing::LinkToFile && !DeleteFileW(name.c_str()))
        return LastError();
    const DWORD access = mode == Mode::Append ? (FILE_APPEND_DATA | SYNCHRONIZE) : GENERIC_WRITE;
    HANDLE h =
        CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return LastError();
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(h);
        return NotRegular();
    }
    if (mode != Mode::Append && !SetEndOfFile(h)) {
        const CResult failed = LastError();
        CloseHandle(h);
        return failed;
    }
    return OpenOnHandle(file, h, mode == Mode::Append ? QIODevice::Append : QIODevice::WriteOnly);
}

CResult CheckWritable(const QString& path)
{
    if (IsStreamName(path))
        return NotRegular();
    const std::wstring name = NativePath(path);
    CResult why;
    if (Look(name, why) == Standing::Refused)
        return why;
    std::wstring temp;
    HANDLE h = CreateBeside(path, temp);
    if (h == INVALID_HANDLE_VALUE)
        return LastError();
    CloseHandle(h);
    DeleteFileW(temp.c_str());
    return CResult();
}

} // namespace OutputFile
