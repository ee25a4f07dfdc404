#pragma once

#include "Result.h"

#include <QString>

class QFile;

// Files that come from outside (templates, Sensors.dat, image files, the
// copies) are opened without blocking and taken only when they are regular
// files: a FIFO or a device planted under such a name would otherwise block
// the reader or be read as an image. A failure's message is the reason
// alone, for the caller to put into its own words. The file is opened on its
// descriptor: it has no name of its own afterwards. Each platform opens it
// its own way (platform/<name>/RegularFile.cpp).
namespace RegularFile {

enum class Lock
{
    None,
    // Shared, without waiting, held until the file is closed: a file that
    // another program holds to rewrite it counts as one that cannot be read.
    Shared
};

} // namespace RegularFile

CResult OpenRegularFile(QFile& file, const QString& path,
                        RegularFile::Lock lock = RegularFile::Lock::None);
