#pragma once

#include "FuzzCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace FuzzEntries {

// Where dravo-cli runs: a private folder, rebuilt for every command and the
// current one while it runs, so that every file a command names is in it.
// The port patterns lead into an empty folder that no command can name (an
// argument that is absolute or holds ".." never gets through), so that no
// port is ever found, and the default folder of the copies must never come
// into being.
struct CliSandbox
{
    // In memory where the system has a place for it: the folder is made
    // anew for every command.
    QTemporaryDir root{QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                           ? QStringLiteral("/dev/shm/dravo-fuzz-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/dravo-fuzz-XXXXXX")};
    QString work;
    QString noPorts;
    QString defaultData;
};

const CliSandbox& Sandbox();
// The files the words name: images whole, short, different and oddly
// named, a template, and a copy kept of the unit.
void RebuildWork(const CliSandbox& box);
// The input as arguments: split at each NUL and line feed.
QStringList CliArgumentsOf(const uint8_t* data, size_t size);
// The arguments with every way out of the sandbox closed: what leads out is
// dropped, port names (taken under /dev when relative) are put into the
// sandbox, port patterns lead into the empty folder, and --watch, which
// waits for converters to come, goes, as does a URL (a network port or a
// database).
QStringList Sandboxed(const QStringList& given, const CliSandbox& box);

// The current folder for as long as it lives.
class CCurrentDir
{
public:
    explicit CCurrentDir(const QString& dir) : m_Before(QDir::currentPath())
    {
        FUZZ_CHECK(QDir::setCurrent(dir));
    }
    ~CCurrentDir() { QDir::setCurrent(m_Before); }
    CCurrentDir(const CCurrentDir&) = delete;
    CCurrentDir& operator=(const CCurrentDir&) = delete;

private:
    QString m_Before;
};

} // namespace FuzzEntries
