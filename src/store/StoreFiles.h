#pragma once

#include "model/Result.h"

#include <QByteArray>
#include <QString>

class QFile;

// How the file store puts its files down, so that two keepers (threads or
// programs) never lose each other's copies and a crash never leaves half a
// file: each operating system's calls for it are its own
// (platform/<name>/StoreFiles.cpp). A failure's message is the reason alone,
// for the caller to put into its own words.
namespace StoreFiles {

enum class Placed
{
    Done,
    Exists // a file of that name is there already: it stays as it is
};

// `bytes` as the new file `path` inside `dir`: written apart and made durable
// first, then put in place only where no file of that name is.
CResultOf<Placed> CreateNew(const QString& dir, const QString& path, const QByteArray& bytes);

// `bytes` as `path` inside `dir`, over what was there: written apart and made
// durable first, then put in its place at once, so that a reader finds the
// old file or the new one, never half of either.
CResult Replace(const QString& dir, const QString& path, const QByteArray& bytes);

// The names in `dir` made durable: a file placed there (CreateNew, Replace)
// is there after a power cut once this has succeeded, not only its bytes.
CResult SyncFolder(const QString& dir);

// `path` opened for appending, made when missing, only when it is a regular
// file itself and not a link to one: a pipe or a device put in its place
// would hold the program or take what is written.
CResult OpenForAppend(QFile& file, const QString& path);

} // namespace StoreFiles
