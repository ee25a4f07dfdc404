// Write access on Windows, asked of the file's attributes without opening
// it: a read-only file refuses writing. A folder's read-only mark means
// nothing to Windows, so a folder that is there counts as writable; a file
// made in it later says so if it is not.

#include "link/platform/PathAccess.h"
#include "model/platform/windows/SystemErrorText.h"

#include <QDir>

#include <windows.h>

CResult CheckWritable(const QString& path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return CResult::Failed(SystemErrorText(GetLastError()));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_READONLY))
        return CResult::Failed(SystemErrorText(ERROR_ACCESS_DENIED));
    return CResult();
}
