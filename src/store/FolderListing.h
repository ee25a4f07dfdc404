#pragma once

#include "model/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// How a listing of the file store reads its folders and files, with as few
// calls to the system as it takes: a folder's names come with their kinds
// (no look at each file), a file is opened and read once. Each operating
// system reads its own way (platform/<name>/FolderListing.cpp).
namespace FolderListing {

// The names of the regular files in `dir` and of its folders, in no order;
// links, pipes and devices are neither. A folder that cannot be read has
// none.
struct Names
{
    QStringList files;
    QStringList folders;
};
Names Read(const QString& dir);

// Whether `path` is a folder itself, not a link to one.
bool IsFolder(const QString& path);

// The bytes of the file `path` that a listing found regular, at most
// `maxBytes` of them, never through a link and never waiting on a pipe;
// `whole` says whether that was all of it, `size` how long it is. A failure's
// message is the reason alone.
struct Bytes
{
    QByteArray bytes;
    bool whole = false;
    qint64 size = 0;
};
CResultOf<Bytes> ReadFile(const QString& path, qint64 maxBytes);

} // namespace FolderListing
