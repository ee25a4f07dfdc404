#pragma once

#include "Result.h"

#include <QDateTime>
#include <QList>
#include <QString>

class CParamDravo;

// A short stable name of one converter: the first 12 hex digits of the
// SHA-256 of its device-owned bytes, in offset order. The same unit gives the
// same name whatever the rest of its image holds.
QString UnitFingerprint(const CParamDravo& image);

// Copies of the images read from or proved in converters, one folder per unit:
// <root>/<fingerprint>/<UTC time>-read.img or -written.img, 512 raw bytes each,
// so that `dravo-cli write --in FILE` takes one back as it is.
class CBackupStore
{
public:
    enum class Origin
    {
        Read,
        Written
    };
    struct Entry
    {
        QString path;
        QDateTime time; // UTC, to the millisecond
        Origin origin = Origin::Read;
    };

    // An empty root keeps nothing (scripts that do not want copies).
    explicit CBackupStore(const QString& root = DefaultRoot());

    // $XDG_DATA_HOME/dravo-configurator/backups (~/.local/share/... by default).
    static QString DefaultRoot();

    QString Root() const { return m_Root; }
    bool Enabled() const { return !m_Root.isEmpty(); }
    QString UnitDir(const QString& unit) const;

    // Writes the copy atomically; a failure names the file and the cause.
    // `path` gets the file written. A disabled store succeeds at once.
    CResult Save(const CParamDravo& image, Origin origin, QString* path = nullptr,
                 const QDateTime& utc = QDateTime::currentDateTimeUtc()) const;
    // Save, worded for the user as a warning when the copy could not be kept:
    // a missing copy never fails the read or write it belongs to.
    CResult Keep(const CParamDravo& image, Origin origin) const;

    // The copies of one unit, oldest first; files with other names are skipped.
    QList<Entry> List(const QString& unit) const;
    // The units that have copies, by name.
    QStringList Units() const;

    static QString FileName(const QDateTime& utc, Origin origin);
    // Parses a name made by FileName; false for any other.
    static bool ParseFileName(const QString& name, QDateTime& utc, Origin& origin);

private:
    QString m_Root;
};
