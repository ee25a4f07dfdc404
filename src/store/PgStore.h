#pragma once

#include "PgAddress.h"

#include "model/SensorCatalog.h"
#include "model/Store.h"
#include "store/BackupStore.h"

#include <QMutex>

#include <atomic>

class CPgConnection;
class QSqlDatabase;

// The store of a plant: one PostgreSQL database that every station writes
// its copies and records into, and lists them from. It makes its schema on
// first use and knows it by the version it keeps there. A database that does
// not answer never fails a read or a write: what could not be sent is kept in
// the local folder (the file store) with one warning, and Sync sends it later.
// Safe to use from any thread: each call opens its own connection there.
class CPgStore final : public IStore
{
public:
    // The schema this program makes and understands.
    static constexpr int kSchemaVersion = 2;

    // `localDir`: the folder of what could not be sent (--backup-dir).
    // `sensors`: for the sensor index kept with each copy.
    CPgStore(CPgAddress address, const QString& localDir, SensorCatalog sensors);

    QString Where() const override { return m_Address.Text(); }
    CResult Keep(const CParamDravo& image, Origin origin) const override;
    CResult AppendRecord(const Record& record) const override;
    CResultOf<QStringList> StoredUnits() const override;
    CResultOf<QList<Copy>> History(const QString& unit) const override;
    CResultOf<int> Check() const override;

    struct Synced
    {
        int copies = 0;     // copies sent that the database did not have
        int records = 0;    // records sent likewise
        int unreadable = 0; // local copy files that could not be read, left out
    };
    // Sends what the local folder holds and the database lacks, a unit's
    // copies in one transaction; a copy is known by its unit, time, origin
    // and SHA-256, a record by its time, station and port, so that a second
    // run sends nothing. A read copy, and the folder's later read of the same
    // bytes, is weighed as Keep weighs a read, against the copy the database
    // held at its time: equal, it moves that copy's seen time. Fails, saying
    // why, when the database does not answer.
    CResultOf<Synced> Sync() const;

    const CBackupStore& Local() const { return m_Local; }

private:
    struct Row;
    // Opened, with the schema made or known; `error` says why not.
    bool Ready(CPgConnection& connection, QString& error) const;
    bool EnsureSchema(const QSqlDatabase& db, int& version, QString& error) const;
    // `live`: a read now, weighed against the unit's newest copy; else
    // copies of the past, each against the newest copy at its time.
    bool InsertCopies(QSqlDatabase db, const QList<Row>& rows, bool live, int& inserted,
                      QString& error) const;
    bool InsertRecords(QSqlDatabase db, const QList<Record>& records, int& inserted,
                       QString& error) const;
    Row MakeRow(const QByteArray& image, Origin origin, const QDateTime& utc,
                const QDateTime& seen = QDateTime()) const;

    // After a failure the database is left alone for a while, so that a batch
    // or the window does not wait out a time-out for every copy.
    bool Resting(QString& error) const;
    void NoteDown(const QString& error) const;
    void NoteUp() const;
    // The warning of a copy or record kept here instead; `failure` says why.
    CResult KeptHere(const QString& failure, const CResult& saved) const;
    // The sentence for the user: the database did not answer, or refused.
    QString Failure(const CPgConnection& connection, const QString& error) const;

    CPgAddress m_Address;
    CBackupStore m_Local;
    SensorCatalog m_Sensors;
    QString m_Station;
    QString m_User;
    mutable std::atomic<int> m_Schema{0}; // the version once known; 0: not yet
    mutable std::atomic<qint64> m_RestUntil{0};
    mutable QMutex m_Lock; // m_LastError
    mutable QString m_LastError;
};
