#pragma once

#include "Result.h"

#include <QString>

class CParamDravo;
class QIODevice;

// Image files of the command line: raw 512 bytes, a longer file counting as
// its first 512. A failure names the file and what is wrong.
CResult ReadImageFile(const QString& path, CParamDravo& image);
CResult WriteImageFile(const QString& path, const CParamDravo& image);
// Whether a file can be written whole at `path` (as WriteImageFile and the
// PDF records write theirs): tried with a new file beside it, dropped at
// once, so that `path` itself is not touched. For a command that would
// otherwise read a converter for seconds only to fail on its output.
CResult CheckFileWritable(const QString& path);

// An image file that is to be taken whole or rewritten: exactly 512 bytes,
// since a file of another size is not an image of this converter and
// rewriting it would cut it short.
CResult ReadWholeImageFile(const QString& path, CParamDravo& image);

// Reads the image from a file already open as `path`: the same decision for
// every kind of image file (a read error or fewer than 512 bytes is refused
// with a message, a longer file counts as its first 512). `image` changes only
// on success.
CResult ReadImageData(QIODevice& file, const QString& path, CParamDravo& image);
