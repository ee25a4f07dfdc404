#pragma once

#include "Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class CParamDravo;
class IWriteJournal;

// Where the copies of every image read from or proved in a converter, and the
// records of provisioning, are kept: a folder on this station (CBackupStore,
// the default) or a database shared by the stations of a plant (CPgStore,
// with this station's folder behind it: CFallbackStore).
// Every writer and every list goes through this, so that none of them asks
// which. A store is used from several threads at once (provisioning, the
// link thread and the window).
class IStore
{
public:
    enum class Origin
    {
        Read,
        Written
    };

    // One copy as a store gives it back.
    struct Copy
    {
        QString unit;
        QDateTime time; // UTC, to the millisecond
        Origin origin = Origin::Read;
        // When the same 512 bytes were last read from the unit again (UTC);
        // invalid when they were not: such a read keeps no copy of its own.
        QDateTime seenLast;
        QString station; // the station that made it
        QString user;
        QByteArray image; // the 512 bytes; empty when they could not be had
        QString problem;  // why not, for the user
        QString path;     // the file of a folder's copy; empty for a database's
    };

    // One unit of a batch: the report's columns, and who made it.
    struct Record
    {
        QDateTime utc;
        QString port;
        QString adapter;
        bool versionsKnown = false;
        quint16 deviceVersion = 0;
        quint16 loaderVersion = 0;
        QString unit; // empty when the unit could not be read
        QString sensor;
        QString result; // the report's key: "ok", "check failed", ...
        QString message;
        double seconds = 0;
        QString station;
        QString user;
    };

    virtual ~IStore() = default;

    // Where it keeps them, for the user: a folder, or a database's address
    // (which never holds a password).
    virtual QString Where() const = 0;

    // Keeps a copy of an image taken at `utc`. A read whose bytes equal the
    // unit's newest copy (read or written) keeps none: that copy's seenLast
    // moves instead, so that a unit read again and again does not bury its
    // history in duplicates. A written copy is always kept: it records a
    // write. A copy that could not be kept where it belongs is a warning
    // (Kind::Warning), never an error: the read or the write that it belongs
    // to stands. One warning at most per call.
    virtual CResult KeepAt(const CParamDravo& image, Origin origin, const QDateTime& utc) const = 0;
    // The same, taken now.
    CResult Keep(const CParamDravo& image, Origin origin) const
    {
        return KeepAt(image, origin, QDateTime::currentDateTimeUtc());
    }
    // Keeps a record of a batch; fails as Keep does.
    virtual CResult AppendRecord(const Record& record) const = 0;

    // The units that have copies, by name, and one unit's copies, oldest
    // first. A store that could not be asked answers with what it could
    // reach, and a warning that says so.
    virtual CResultOf<QStringList> StoredUnits() const = 0;
    virtual CResultOf<QList<Copy>> History(const QString& unit) const = 0;

    // Whether the store answers now, with the version of a database's schema
    // (0 for a folder); the failure says why not.
    virtual CResultOf<int> Check() const = 0;
    // What becomes of the copies while the store does not answer, for the
    // user beside the failure of Check; empty when nothing is done about it.
    virtual QString WhileDown() const { return QString(); }

    // The journal of writes kept beside the copies; null when this store
    // keeps none.
    virtual const IWriteJournal* Journal() const { return nullptr; }

    // The name of this station in copies and records: $DRAVO_STATION, else
    // the host's name.
    static QString StationName();
    // The account the program runs under.
    static QString UserName();
};
