#include "HandleFile.h"
#include "SystemErrorText.h"

#include <QFile>

#include <io.h>

CResult OpenOnHandle(QFile& file, HANDLE h, QIODevice::OpenMode mode)
{
    // No flags: binary (without _O_TEXT); appending is the handle's own.
    const int fd = _open_osfhandle(intptr_t(h), 0);
    if (fd < 0) {
        CloseHandle(h);
        return CResult::Failed(SystemErrorText(ERROR_TOO_MANY_OPEN_FILES));
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        return CResult::Failed(file.errorString());
    }
    return CResult();
}
