#pragma once

#include "model/Result.h"

#include <QIODevice>

#include <windows.h>

class QFile;

// `file` opened on a handle the caller has opened and checked, in `mode`
// (binary: no _O_TEXT): the handle is the file's from then on, closed with
// it, or closed here if that fails.
CResult OpenOnHandle(QFile& file, HANDLE h, QIODevice::OpenMode mode);
