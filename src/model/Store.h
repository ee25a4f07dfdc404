#pragma once

#include "Result.h"
#include "WriteIntent.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

    // A copy as a listing of many gives it: what a line of the history shows,
    // its bytes left in the store (History gives them).
    struct Listed
    {
        QString unit;
        QDateTime time; // UTC, to the millisecond
        Origin origin = Origin::Read;
        QDateTime seenLast; // as Copy's
        QString station;
        QString user;
        // Whole, and its SHA-256 right: it may be loaded.
        bool readable = false;
        QString problem; // why not, for the user
        QString sha256;  // of the bytes, when readable
        // The image's sensor codes, when readable (FindSensor's).
        quint8 sensorClass = 0;
        quint8 sensorType = 0;
        QString path; // as Copy's
    };

    // Where a listing hands what it finds, one at a time as it comes.
    struct Lister
    {
        std::function<void(const Listed&)> copy;
        // A write of the journal, with the file of this station's folder
        // that holds it (empty when none does). Every write comes, a proved
        // one too (maybe without its images): a listing shows all but those,
        // whose written copy shows them.
        std::function<void(const CWriteIntent&, const QString& file)> write;
        // A part left out (a damaged file or row), said as it is found.
        std::function<void(const CResult&)> warning;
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

    // The history of `unit`, or of every unit when it is empty: the copies
    // and the writes of the journal, unit after unit, each unit's in time
    // order (a write before a copy of the same time). Handed on as they
    // come, so that a listing of a plant's register takes neither a call per
    // unit nor the memory of the whole. The value: whether the store knows
    // the unit (true for every unit). A store that could not be asked
    // answers with what it could reach and a warning. This one asks
    // StoredUnits, History and the journal, unit by unit.
    virtual CResultOf<bool> ListHistory(const QString& unit, const Lister& to) const;

    // A copy dated later than this past a reader's clock was made by a
    // station whose clock runs ahead (or is damaged): it is listed with a
    // warning, and never taken as a unit's newest copy.
    static constexpr qint64 kClockSkewMs = 60000;
    static bool InFuture(const QDateTime& utc, const QDateTime& now)
    {
        return utc.isValid() && utc.toMSecsSinceEpoch() > now.toMSecsSinceEpoch() + kClockSkewMs;
    }
    // A copy as a listing gives it, its bytes left out.
    static Listed ListedOf(const Copy& copy);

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
