#pragma once

#include <QString>

#include <string>

// `path` as Windows' file calls take it without reading anything into it:
// absolute, with backslashes, behind \\?\ so that neither the length limit
// nor the old device names apply (a file called COM1 or NUL in a folder is
// that file, not the device).
std::wstring NativePath(const QString& path);
