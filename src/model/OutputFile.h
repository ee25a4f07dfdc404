#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

class QFile;

// Files the programs write where the user points them (--out, --report,
// --trace, a record's PDF, a saved image or exchange log). Whatever already
// stands at the name is looked at, not trusted: only a regular file is
// written, and never without blocking (a FIFO there would hang the program);
// a symbolic link is replaced by the new file, never written through (it
// could lead anywhere, /etc included), and one that leads nowhere is
// refused. A failure's message is the reason alone, for the caller to put
// into its own words with the file's name. Each platform writes its own way
// (platform/<name>/OutputFile.cpp).
namespace OutputFile {

// `bytes` as the whole new content of `path`: a new file beside it, synced,
// then put in the place of what stood there, so that a reader sees the old
// file or the new one, never half of it. The new file keeps an existing
// file's permissions; a new one gets the user's umask.
CResult WriteWhole(const QString& path, const QByteArray& bytes);

enum class Mode
{
    Truncate, // from the start: what the file held is gone
    Append,   // at its end
    // A log that may also go to a terminal, a pipe or /dev/stdout (a link
    // to one): those are written as they are, once something reads them
    // (a FIFO nobody reads is refused, not waited for); a regular file is
    // written from its start.
    Stream,
};
// Opens `path` for writing as the mode says (created with the user's umask
// when it is not there).
CResult Open(QFile& file, const QString& path, Mode mode);

// Whether WriteWhole could write `path`, without touching it: for a command
// that would otherwise read a converter for seconds only to fail on its output.
CResult CheckWritable(const QString& path);

} // namespace OutputFile
