#pragma once

#include "FileJournal.h"
#include "StoreBound.h"

#include "model/ConverterIdentity.h"
#include "model/Result.h"
#include "model/Store.h"

#include <QDateTime>
#include <QList>
#include <QString>

class CParamDravo;

// The file store, the default: copies of the images read from or proved in
// converters, one folder per unit: <root>/<fingerprint>/<UTC time>-read.img or
// -written.img, 512 raw bytes each, so that `dravo-cli write --in FILE` takes
// one back as it is; when a copy's bytes were read again, the time in
// <fingerprint>/seen.json ({"<copy's file name>": "<UTC time>", ...}), beside
// the copies so that the names and the bytes stay as they were; the records
// of provisioning in <root>/records.jsonl, one JSON object a line; the
// journal of writes beside the copies (CFileJournal). Behind a database
// (CFallbackStore) it keeps what the database could not take.
class CBackupStore : public IStore
{
public:
    struct Entry
    {
        QString path;
        QDateTime time; // UTC, to the millisecond
        Origin origin = Origin::Read;
        QDateTime seenLast; // UTC; invalid when not read again
    };

    // What Remember did with an image.
    enum class Kept
    {
        NewCopy,
        SeenAgain, // the newest copy's seen time moved instead
        // A copy of its own, not weighed against the newest: another held
        // the unit's folder for all of the bound.
        Apart
    };

    // An empty root keeps nothing (scripts that do not want copies).
    // `boundMs`: the longest wait for a unit's folder that another holds.
    explicit CBackupStore(const QString& root = DefaultRoot(), int boundMs = StoreBound::Ms());

    // $XDG_DATA_HOME/dravo-configurator/backups (~/.local/share/... by default).
    static QString DefaultRoot();

    QString Root() const { return m_Root; }
    bool Enabled() const { return !m_Root.isEmpty(); }
    QString UnitDir(const QString& unit) const;

    // Writes the copy atomically; the file written, or a failure that names
    // the file and the cause. A disabled store succeeds at once, with no file.
    CResultOf<QString> Save(const CParamDravo& image, Origin origin,
                            const QDateTime& utc = QDateTime::currentDateTimeUtc()) const;
    // Keeps an image taken at `utc` as IStore::KeepAt says: a read equal to
    // the unit's newest copy saves nothing and notes the time in seen.json.
    // One unit's keepers take turns (threads and processes alike), so that
    // none of them loses a copy or another's time; a keeper that does not
    // get its turn within the bound keeps a copy of its own (Apart, with a
    // warning that says so). The value says which was done (or failed); a
    // failure names the file and the cause.
    CResultOf<Kept> Remember(const CParamDravo& image, Origin origin, const QDateTime& utc) const;
    // Remember, worded for the user as a warning when it failed: a missing
    // copy never fails the read or write it belongs to.
    CResult KeepAt(const CParamDravo& image, Origin origin, const QDateTime& utc) const override;

    // The copies of one unit, oldest first, with their seen times; files with
    // other names are skipped.
    QList<Entry> List(const QString& unit) const;
    // The same of the regular files named `files` of the unit's folder, as
    // a listing of it found them.
    QList<Entry> Entries(const QString& unit, const QStringList& files) const;
    // The units that have copies, by name.
    QStringList Units() const;
    // Whether `unit` is one of them: its folder, looked up by its name.
    bool HasUnit(const QString& unit) const;

    // The records kept here, oldest first; a line that is not a whole record
    // (one cut short by a full disk) is skipped.
    QList<Record> Records() const;
    QString RecordsPath() const;

    // The store's side: this folder, the copies with their bytes read, the
    // records appended to RecordsPath() (a failure is a warning, as Keep's).
    QString Where() const override { return m_Root; }
    CResult AppendRecord(const Record& record) const override;
    CResultOf<QStringList> StoredUnits() const override { return Units(); }
    CResultOf<QList<Copy>> History(const QString& unit) const override;
    // Each folder read once, each copy once (CFolderHistory).
    CResultOf<bool> ListHistory(const QString& unit, const Lister& to) const override;
    // Whether copies can be written into the folder.
    CResultOf<int> Check() const override;
    // The journal in the units' folders; none for a store that keeps nothing.
    const IWriteJournal* Journal() const override { return Enabled() ? &m_Journal : nullptr; }
    const CFileJournal& FileJournal() const { return m_Journal; }

    QString SeenPath(const QString& unit) const;

    static QString FileName(const QDateTime& utc, Origin origin);
    // Parses a name made by FileName; false for any other.
    static bool ParseFileName(const QString& name, QDateTime& utc, Origin& origin);

private:
    QString m_Root;
    int m_BoundMs;
    CFileJournal m_Journal;
};
